// The model's C functions as JavaScript calls: the one place that knows
// their names, their argument kinds and the shapes of the JSON they return.

/**
 * One row of tessivo_parameters(), in the order a parameter file is read.
 * @typedef {object} ParameterRow
 * @property {string} key          the settings key, as in a parameter file
 * @property {string} section      the settings section, also the control group
 * @property {boolean} integer     whole numbers only
 * @property {number} default      the start-up value
 * @property {number} minimum
 * @property {number | null} maximum  null when unbounded
 * @property {number} scale        slider positions per unit; 0: no slider
 * @property {number} tick
 * @property {string | null} caption          as the desktop window shows it; null without a slider
 * @property {string | null} captionWithUnit  as the page labels the control
 * @property {string} meaning
 * @property {string} unit
 * @property {number} [barMinimum] the slider's range at start-up, in positions
 * @property {number} [barMaximum]
 */

/**
 * The readouts of tessivo_state().
 * @typedef {object} Readouts
 * @property {number} MaxDelay
 * @property {number} StimulusOffTime
 * @property {number} StimulusOffBin
 * @property {number} ComputedBinCount
 * @property {number} BorderRadius
 * @property {boolean} Covers
 */

/**
 * tessivo_state(): every value by key, the sliders' present ranges and
 * positions (minimum, maximum, position) by key, the readouts and how the
 * last computation went. A number that is not finite (a readout not
 * computed) comes as null.
 * @typedef {object} ModelState
 * @property {Record<string, number>} values
 * @property {Record<string, [number, number, number]>} bars
 * @property {Readouts} readouts
 * @property {boolean} computed
 * @property {string} message
 */

/**
 * What the page uses of emscripten's module object.
 * @typedef {object} TessivoModule
 * @property {Uint8Array} HEAPU8
 * @property {Int16Array} HEAP16
 * @property {Float64Array} HEAPF64
 * @property {() => number} stackSave
 * @property {(top: number) => void} stackRestore
 * @property {(size: number) => number} stackAlloc
 * @property {(text: string) => number} lengthBytesUTF8
 * @property {(text: string, at: number, size: number) => void} stringToUTF8
 * @property {(at: number) => string} UTF8ToString
 * @property {(size: number) => number} _malloc
 * @property {(at: number) => void} _free
 * @property {(at: number, size: number) => number} _tessivo_load_bytes
 */

/**
 * A tuning curve's choice, from tessivo_tuning_choices().
 * @typedef {object} TuningChoice
 * @property {string} name     for scripts and files: "size", "stripe_width", ...
 * @property {string} title    for people: "stimulus size", ...
 * @property {string} unit     of the axis
 * @property {number} minimum  the values the axis may take
 * @property {number} maximum
 */

/**
 * The range a choice starts at, from tessivo_tuning_default().
 * @typedef {object} TuningDefault
 * @property {TuningChoice} choice
 * @property {number} from
 * @property {number} to
 * @property {number} step
 * @property {string} note  the curve's stimulus when it is not the one set; '' when it is
 */

/** One readout of a curve. @typedef {{ name: string, value: number, unit: string }} TuningReadout */

/**
 * A held curve: its style (0 to 5), legend, choice and (value, average)
 * points, the average null where a point has none.
 * @typedef {object} HeldCurve
 * @property {number} style
 * @property {string} legend
 * @property {string} choice
 * @property {Array<[number, number | null]>} points
 */

/** A built-in lesson, from tessivo_lessons(). @typedef {{ id: string, title: string }} LessonEntry */

/**
 * A question of a lesson step: a number checked against a model quantity,
 * a choice among options, or free text kept for the report.
 * @typedef {object} LessonQuestion
 * @property {'number' | 'choice' | 'text'} kind
 * @property {string} prompt
 * @property {string[]} options  a choice's options, in the file's order
 * @property {string} hint       '' when there is none
 */

/**
 * A step of a lesson: its paragraphs, the values "Set up this step" gives
 * ([key, value]) and those in words, what the student is asked to do and
 * its questions.
 * @typedef {object} LessonStep
 * @property {string} title
 * @property {string[]} text
 * @property {Array<[string, number]>} settings
 * @property {string} setUp  '' for a step without settings
 * @property {string} task
 * @property {LessonQuestion[]} questions
 */

/**
 * A lesson as the page shows it; id names its progress.
 * @typedef {object} Lesson
 * @property {string} id
 * @property {string} title
 * @property {string[]} introduction
 * @property {LessonStep[]} steps
 */

/** A lesson opened, or its problems by line. @typedef {{ lesson: Lesson | null, problems: Array<{ line: number, message: string }> }} LessonOpened */

/**
 * An answer checked or kept: 'right', 'wrong', 'kept' (free text),
 * 'not_computable' (the model gives no value for the check now) or 'none'
 * (no answer: nothing kept); the expected value (null but for a number),
 * the teacher's feedback, and the verdict's word with the feedback, shown
 * and said.
 * @typedef {object} LessonVerdict
 * @property {string} verdict
 * @property {number | null} expected
 * @property {string} feedback
 * @property {string} words
 */

/**
 * An answer kept in the progress: where, as typed (a choice: the option's
 * text and index, else -1), its verdict, what is shown beside it and the
 * parameters it was given with.
 * @typedef {object} LessonAnswer
 * @property {number} step
 * @property {number} question
 * @property {string} typed
 * @property {number} option
 * @property {string} verdict
 * @property {string} words
 * @property {string} parameters
 */

/** The progress through the open lesson. @typedef {{ id: string, step: number, answers: LessonAnswer[] }} LessonProgress */

/** @typedef {ReturnType<typeof bind>} Api */

const RESTARTING = 'The model is being restarted after a failure; try again in a moment.';

// Plain calls into the model. Strings go in through the model's stack and
// come back as text.
// Only short texts (names) go through the stack; a call that fails inside
// the model throws the Error `failed` makes of it (with a message, never a
// bare number), and while `isBroken()` no call reaches the model.
/**
 * @param {TessivoModule} module
 * @param {() => boolean} isBroken
 * @param {(err: unknown) => Error} failed
 */
export function bind(module, isBroken, failed) {
  /** @type {Record<string, (...values: any[]) => any>} */
  const raw = /** @type {any} */ (module);
  /**
   * @template R
   * @param {string} name
   * @param {(result: any) => R} ret
   * @param {Array<'string' | 'number'>} args
   * @returns {(...values: Array<string | number>) => R}
   */
  const c = (name, ret, args = []) => {
    const fn = raw['_' + name];
    return (...values) => {
      if (isBroken()) throw new Error(RESTARTING);
      const top = module.stackSave();
      try {
        const converted = values.map((v, i) => {
          if (args[i] !== 'string') return v;
          const text = String(v).slice(0, 256);
          const size = module.lengthBytesUTF8(text) + 1;
          const at = module.stackAlloc(size);
          module.stringToUTF8(text, at, size);
          return at;
        });
        return ret(fn(...converted));
      } catch (err) {
        throw failed(err);
      } finally {
        module.stackRestore(top);
      }
    };
  };
  /** @type {(result: any) => string} */
  const text = (at) => module.UTF8ToString(at);
  /** @type {(result: any) => number} */
  const number = (x) => x;
  /** @type {(result: any) => void} */
  const none = () => {};
  const parameters = c('tessivo_parameters', text);
  const state = c('tessivo_state', text);
  /** @type {(key: string, value: number) => number} */
  const set = c('tessivo_set', number, ['string', 'number']);
  /** @type {(key: string, position: number) => number} */
  const setPosition = c('tessivo_set_position', number, ['string', 'number']);
  /** @type {(key: string, value: number) => number} */
  const setTyped = c('tessivo_set_typed', number, ['string', 'number']);
  /** @type {(name: string) => string} */
  const parameterKey = c('tessivo_parameter_key', text, ['string']);
  /** @type {(key: string) => number} */
  const get = c('tessivo_get', number, ['string']);
  /** @type {(section: string) => number} */
  const reset = c('tessivo_reset', number, ['string']);
  /** @type {(form: 0 | 1) => string} */
  const psthText = c('tessivo_psth_text', text, ['number']);
  /** @type {(which: 1 | 2) => number} */
  const image = c('tessivo_image', number, ['number']);
  /** @type {(seed: number) => void} */
  const listenStart = c('tessivo_listen_start', none, ['number']);
  /** @type {(samples: number) => number} */
  const listenRender = c('tessivo_listen_render', number, ['number']);

  /** @type {(kind: string) => string} */
  const words = c('tessivo_words', text, ['string']);
  /** @type {(name: string) => string} */
  const tuningDefault = c('tessivo_tuning_default', text, ['string']);
  /** @type {(name: string, from: number, to: number, step: number) => string} */
  const tuningCheck = c('tessivo_tuning_check', text, ['string', 'number', 'number', 'number']);
  /** @type {(which: number, name: string, from: number, to: number, step: number) => number} */
  const tuningFollow = c('tessivo_tuning_follow', number, ['number', 'string', 'number', 'number', 'number']);
  /** @type {(which: number, points: number, budgetMs: number) => number} */
  const tuningAdvance = c('tessivo_tuning_advance', number, ['number', 'number', 'number']);
  /** @type {(which: number) => number} */
  const tuningCount = c('tessivo_tuning_count', number, ['number']);
  /** @type {(which: number) => number} */
  const tuningDone = c('tessivo_tuning_done', number, ['number']);
  /** @type {(which: number) => number} */
  const tuningPoints = c('tessivo_tuning_points', number, ['number']);
  /** @type {(which: number, index: number) => string} */
  const tuningPointError = c('tessivo_tuning_point_error', text, ['number', 'number']);
  /** @type {(which: number) => string} */
  const tuningReadouts = c('tessivo_tuning_readouts', text, ['number']);
  /** @type {(which: number) => string} */
  const tuningWords = c('tessivo_tuning_words', text, ['number']);
  const tuningHeld = c('tessivo_tuning_held', text);

  // The strip's points through the heap, as (seconds, value, valid) triples.
  /**
   * @param {Array<{ seconds: number, value: number, valid: boolean }>} points
   * @param {number} now @param {number} span
   * @returns {string}
   */
  const stripWords = (points, now, span) => {
    if (isBroken()) throw new Error(RESTARTING);
    let at = 0;
    try {
      at = module._malloc(Math.max(1, points.length) * 24);
      if (!at) return '';
      const view = new Float64Array(module.HEAPF64.buffer, at, points.length * 3);
      points.forEach((p, i) => { view[3 * i] = p.seconds; view[3 * i + 1] = p.valid ? p.value : 0; view[3 * i + 2] = p.valid ? 1 : 0; });
      return module.UTF8ToString(raw._tessivo_strip_words(at, points.length, now, span));
    } catch (err) {
      throw failed(err);
    } finally {
      if (at && !isBroken()) module._free(at);
    }
  };

  // A file's bytes, NUL bytes and all, through the heap: the stack is small.
  /** @param {Uint8Array} bytes @returns {number} 0, 1 when refused (message()), -2 without memory */
  const loadBytes = (bytes) => {
    if (isBroken()) throw new Error(RESTARTING);
    let at = 0;
    try {
      at = module._malloc(Math.max(1, bytes.length));
      if (!at) return -2;
      module.HEAPU8.set(bytes, at);
      return module._tessivo_load_bytes(at, bytes.length);
    } catch (err) {
      throw failed(err);
    } finally {
      if (at && !isBroken()) module._free(at);
    }
  };
  // Texts and bytes of any length through the heap (a lesson file, a free
  // answer, kept progress), each a pointer and then, for bytes, a length.
  /**
   * @template R
   * @param {string} name @param {(result: any) => R} ret @param {R} fallback
   * @param {Array<string | number | Uint8Array>} values
   * @returns {R}
   */
  const heapCall = (name, ret, fallback, values) => {
    if (isBroken()) throw new Error(RESTARTING);
    /** @type {number[]} */
    const blocks = [];
    try {
      /** @type {number[]} */
      const args = [];
      for (const v of values) {
        if (typeof v === 'number') { args.push(v); continue; }
        const bytes = typeof v === 'string' ? new TextEncoder().encode(v + '\0') : v;
        const at = module._malloc(Math.max(1, bytes.length));
        if (!at) return fallback;
        blocks.push(at);
        module.HEAPU8.set(bytes, at);
        args.push(at);
        if (typeof v !== 'string') args.push(bytes.length);
      }
      return ret(raw['_' + name](...args));
    } catch (err) {
      throw failed(err);
    } finally {
      if (!isBroken()) for (const at of blocks) module._free(at);
    }
  };
  /** @type {(result: any) => any} */
  const json = (at) => JSON.parse(module.UTF8ToString(at));
  /** @type {LessonOpened} */
  const noMemory = { lesson: null, problems: [{ line: 0, message: 'there is not enough memory to read it' }] };
  /** @type {(id: string) => string} */
  const lessonOpenBuiltIn = c('tessivo_lesson_open_builtin', text, ['string']);
  /** @type {(step: number, question: number, typed: string) => string} */
  const lessonCheckNumber = c('tessivo_lesson_check_number', text, ['number', 'number', 'string']);
  /** @type {(step: number, question: number, option: number) => string} */
  const lessonCheckChoice = c('tessivo_lesson_check_choice', text, ['number', 'number', 'number']);
  /** @type {(step: number) => string} */
  const lessonSetupText = c('tessivo_lesson_setup_text', text, ['number']);
  /** @type {(step: number) => string} */
  const lessonStepWords = c('tessivo_lesson_step_words', text, ['number']);
  /** @type {(step: number) => number} */
  const lessonGo = c('tessivo_lesson_go', number, ['number']);
  /** @type {(form: 0 | 1) => string} */
  const lessonReport = c('tessivo_lesson_report', text, ['number']);
  const lessons = c('tessivo_lessons', text);
  const lessonProgress = c('tessivo_lesson_progress', text);
  return {
    /** The built-in lessons, in the list's order. @returns {LessonEntry[]} */
    lessons: () => JSON.parse(lessons()),
    /** Opens a built-in lesson with no answers yet. @param {string} id @returns {LessonOpened} */
    lessonOpenBuiltIn: (id) => JSON.parse(lessonOpenBuiltIn(id)),
    /**
     * Opens a lesson file's bytes under `id` with no answers yet, or gives
     * its problems and keeps the lesson open before.
     * @param {Uint8Array} bytes @param {string} id @returns {LessonOpened}
     */
    lessonOpenBytes: (bytes, id) => heapCall('tessivo_lesson_open_bytes', json, noMemory, [bytes, id]),
    /** The parameter file of the step's values: the values now with the step's settings. */
    lessonSetupText,
    /** A number as typed, read as the window reads it. @param {number} step @param {number} question @param {string} typed @returns {LessonVerdict} */
    lessonCheckNumber: (step, question, typed) => JSON.parse(lessonCheckNumber(step, question, typed)),
    /** @param {number} step @param {number} question @param {number} option @returns {LessonVerdict} */
    lessonCheckChoice: (step, question, option) => JSON.parse(lessonCheckChoice(step, question, option)),
    /** A free answer kept for the report. @param {number} step @param {number} question @param {string} answer @returns {LessonVerdict} */
    lessonKeepText: (step, question, answer) => heapCall('tessivo_lesson_keep_text', json,
      { verdict: 'none', expected: null, feedback: 'There is not enough memory to keep the answer.', words: '' }, [step, question, answer]),
    /** The step's text as one block for a screen reader. */
    lessonStepWords,
    /** The step on show: 0, or -1 when there is no such step. */
    lessonGo,
    lessonRestart: c('tessivo_lesson_restart', none),
    /** @returns {LessonProgress} */
    lessonProgress: () => JSON.parse(lessonProgress()),
    /** The progress as the browser keeps it. */
    lessonProgressText: c('tessivo_lesson_progress_text', text),
    /** Progress kept before: 0 taken, 1 another lesson's or damaged (nothing changed). @param {string} kept @returns {number} */
    lessonRestore: (kept) => heapCall('tessivo_lesson_restore', number, 1, [kept]),
    /** The report to hand in, 0 as HTML, 1 as text. */
    lessonReport,
    /** The parameter table. */
    parameters: () => /** @type {ParameterRow[]} */ (JSON.parse(parameters())),
    /** Values, slider ranges and readouts now. */
    state: () => /** @type {ModelState} */ (JSON.parse(state())),
    /** A value stored as given (the choices without a slider; a restarted model's values). */
    set,
    /** A slider moved: 0 stored. */
    setPosition,
    /** A value typed and confirmed: 0 stored, 1 stored at the range's end, 2 refused (message()), -1 unknown, -2 not finite, -3 running. */
    setTyped,
    /** The key of a parameter named by its key or shorter name, in any case; '' when none. */
    parameterKey,
    get,
    reset,
    compute: c('tessivo_compute', number),
    computeField: c('tessivo_compute_field', number),
    previewStimulus: c('tessivo_preview_stimulus', number),
    message: c('tessivo_message', text),
    psth: c('tessivo_psth', number),
    psthLength: c('tessivo_psth_length', number),
    psthText,
    image,
    liveCompute: c('tessivo_live_compute', number),
    liveMessage: c('tessivo_live_message', text),
    livePsth: c('tessivo_live_psth', number),
    liveBinCount: c('tessivo_live_bin_count', number),
    liveAverage: c('tessivo_live_average', number),
    liveOffTime: c('tessivo_live_stimulus_off_time', number),
    /** 0 started, 1 failed (message()), -3 already running. */
    experimentBegin: c('tessivo_experiment_begin', number),
    /** 1 more to do, 0 ended and committed, 2 failed (message()). */
    experimentStep: c('tessivo_experiment_step', number),
    experimentStop: c('tessivo_experiment_stop', none),
    experimentProgress: c('tessivo_experiment_progress', number),
    experimentResults: c('tessivo_experiment_results', number),
    experimentCount: c('tessivo_experiment_count', number),
    experimentMeasured: c('tessivo_experiment_measured', number),
    loadBytes,
    /** Numbers in the model's memory, valid until its next call. @param {number} at @param {number} n */
    doubles: (at, n) => new Float64Array(module.HEAPF64.buffer, at, n),
    /** 16-bit samples in the model's memory, valid until its next call. @param {number} at @param {number} n */
    samples: (at, n) => new Int16Array(module.HEAP16.buffer, at, n),
    /** A copy of bytes in the model's memory. @param {number} at @param {number} n */
    bytes: (at, n) => module.HEAPU8.slice(at, at + n),
    save: c('tessivo_save', text),
    maxFileSize: c('tessivo_max_file_size', number),
    listenStart,
    listenUpdate: c('tessivo_listen_update', none),
    listenRender,
    listenRate: c('tessivo_listen_sample_rate', number),
    /** The window's words for a result, a picture or the live response (see tessivo_api.h for the kinds). */
    words,
    stripWords,
    /** @returns {TuningChoice[]} */
    tuningChoices: () => JSON.parse(c('tessivo_tuning_choices', text)()),
    /** @param {string} name @returns {TuningDefault | null} */
    tuningDefault: (name) => JSON.parse(tuningDefault(name)),
    /** Why a range cannot be used; '' when it can. */
    tuningCheck,
    /** 1 started again, 0 unchanged, 2 refused, -1 unknown. */
    tuningFollow,
    tuningAdvance,
    tuningPrepare: c('tessivo_tuning_prepare', none),
    tuningCount,
    tuningDone,
    tuningPoints,
    tuningPointError,
    /** @param {number} which @returns {TuningReadout[]} */
    tuningReadouts: (which) => JSON.parse(tuningReadouts(which)),
    tuningWords,
    /** The style of the curve held, -1 with nothing to hold. */
    tuningHold: c('tessivo_tuning_hold', number),
    tuningClear: c('tessivo_tuning_clear', none),
    /** @returns {HeldCurve[]} */
    tuningHeld: () => JSON.parse(tuningHeld()),
    tuningHeldCsv: c('tessivo_tuning_held_csv', text),
  };
}
