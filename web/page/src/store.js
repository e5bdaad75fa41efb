// What the page holds between events, in one place: the model's
// bindings, the parameter table and controls, the last state read, the
// view on show, the pictures, the experiment's result, the live strip and
// the sound. Every module reads and writes these fields here, never a
// variable of its own that another module would need.

/** @typedef {import('./core.js').Api} Api */
/** @typedef {import('./core.js').ParameterRow} ParameterRow */
/** @typedef {import('./core.js').ModelState} ModelState */

/**
 * A parameter's controls: the slider, the number field, the row and the
 * note that says the range.
 * @typedef {object} Row
 * @property {ParameterRow} p
 * @property {HTMLInputElement} range
 * @property {HTMLInputElement} number
 * @property {HTMLDivElement} row
 * @property {HTMLSpanElement} note
 */

/**
 * The last experiment: its averages by radius, the radii the field had
 * (count), how many were measured, and while it runs its promise.
 * @typedef {object} Experiment
 * @property {number[]} points
 * @property {number} count
 * @property {number} measured
 * @property {boolean} running
 * @property {Promise<number[]> | null} promise
 * @property {number} ms
 * @property {{ width: number, height: number } | null} viewSize the view's size on the page as the run began
 */

/** @typedef {{ seconds: number, value: number, valid: boolean }} StripPoint */

/**
 * The tuning view: the choice and range of its curve, the last complete
 * curve's points and words, the held curves, its frame loop's flags, how
 * long the last curves took after a change (on the clock and computing),
 * and the scripts' curves in turn.
 * @typedef {object} Tuning
 * @property {string} name
 * @property {import('./core.js').TuningChoice | null} choice
 * @property {{ from: number, to: number, step: number }} range
 * @property {Array<[number, number]>} complete
 * @property {string} words
 * @property {Array<import('./core.js').HeldCurve>} held
 * @property {boolean} restart
 * @property {boolean} frame
 * @property {boolean} polling
 * @property {number} shownDone
 * @property {number} shownCount
 * @property {number} startedAt
 * @property {number} spent       milliseconds computing the curve under way
 * @property {Array<{ wall: number, computing: number }>} times  of the last curves, from their start to complete
 * @property {Promise<unknown>} script
 */

/**
 * The lessons view: the lesson open (null: the list on show), where it came
 * from (a built-in lesson's id, or a file's name and text), the model it
 * was opened in (a restarted model is given it again) and the step on
 * show, counted from 0.
 * @typedef {object} LessonView
 * @property {import('./core.js').Lesson | null} open
 * @property {{ id: string } | { name: string, file: string } | null} source
 * @property {object | null} openedIn
 * @property {number} step
 */

export const store = {
  /** The compiled model's functions. @type {Api} */
  api: /** @type {any} */ (null),
  /** A failure inside the model: no call reaches it until it is restarted. */
  broken: false,
  /** The values before the last call, given to a restarted model. @type {Record<string, number> | null} */
  lastValues: null,
  /** @type {ParameterRow[]} */
  table: [],
  /** The controls by key. @type {Record<string, Row>} */
  rows: {},
  /** The last tessivo_state(). @type {ModelState} */
  state: /** @type {any} */ (null),
  /** The view on show, 1 to 6 (5: the tuning curves, 6: the lessons). */
  page: 1,
  /**
   * The last of the four result views (1 to 4) shown: what the model and a
   * saved file take as ActivePage while the tuning or lessons view is open.
   */
  resultPage: 1,
  /**
   * The receptive-field (1) and stimulus (2) pictures, copied out of the
   * model when first wanted after they changed: a run or a computation on
   * another view copies nothing.
   * @type {{ 1: ImageData | null, 2: ImageData | null }}
   */
  pictures: { 1: null, 2: null },
  /** @type {Experiment} */
  experiment: { points: [], count: 0, measured: 0, running: false, promise: null, ms: 0, viewSize: null },
  /** The live average over the last seconds. @type {StripPoint[]} */
  strip: [],
  /** How long each live update took, in milliseconds. @type {number[]} */
  liveTimes: [],
  /** The sound while "Listen" is on. @type {{ ctx: AudioContext, node: ScriptProcessorNode } | null} */
  audio: null,
  /** Who showed the alert: 'model' (the last computation's notice) or 'page'. */
  alertFrom: '',
  /**
   * Work asked for and not done yet: a computation (`compute`, at the
   * frame asked for with `frame`), the live response, the stimulus preview,
   * the stimulus picture a run on its view left to make, and the group
   * whose reset is said once its computation is done.
   */
  pending: { compute: false, frame: false, live: false, preview: false, stimulus: false, reset: '' },
  /** The settled average's announcement, waiting. */
  announceTimer: 0,
  /** @type {Tuning} */
  tuning: { name: '', choice: null, range: { from: 0, to: 0, step: 1 }, complete: [], words: '', held: [], restart: false,
    frame: false, polling: false, shownDone: -1, shownCount: -1, startedAt: 0, spent: 0, times: [], script: Promise.resolve() },
  /** @type {LessonView} */
  lesson: { open: null, source: null, openedIn: null, step: 0 },
  /** The link last applied or made, so the same one is not applied again. */
  lastLink: '',
};
