// What the page says of its own: the controls' groups, the views' names and
// numbers as text. The controls' captions come from the model's table, as
// the window's do (captionOf is the one place that reads them); the words
// that describe results come from the session, as the window's do, through
// api.words.

/** @typedef {import('./core.js').ParameterRow} ParameterRow */

export const BEGIN = 'begin_PSTH_circular_stimulus_of_variable_radius_experiment';
export const END = 'end_PSTH_circular_stimulus_of_variable_radius_experiment';

/** A parameter's caption with its unit; its key when it has none. @param {ParameterRow} p */
export const captionOf = (p) => p.captionWithUnit || p.key;

/** The control groups, one per settings section, with their reset buttons. */
export const groups = [
  { section: 'ReceptiveField', title: 'Receptive field', reset: 'Reset neuron settings' },
  { section: 'Stimulus', title: 'Stimulus', reset: 'Reset stimulus settings' },
  { section: 'PSTH', title: 'PSTH', reset: 'Reset PSTH settings' },
  { section: 'CircularStimulusExperiment', title: 'Circular stimulus of variable radius experiment',
    reset: 'Reset circular experiment settings' },
];
/** The views, numbered from 1: the four of the model, the tuning curves and the lessons. */
export const VIEW_COUNT = 6;
/** @type {Record<number, string>} */
export const pageNames = { 1: 'Receptive field', 2: 'Stimulus', 3: 'PSTH', 4: 'Experiment', 5: 'Tuning', 6: 'Lessons' };
/** @type {Record<number, string>} */
export const pageFiles = { 1: 'receptive-field', 2: 'stimulus', 3: 'psth', 4: 'experiment', 5: 'tuning', 6: 'lessons' };

// What the experiment is, said before it runs; and why a grating cannot
// be used (its first step, radius 0, would make stripes 0 pixels wide).
export const EXPERIMENT_ABOUT = 'The experiment centres a circular spot on the receptive field and grows it one pixel '
  + 'at a time, from radius 0 to the field\u2019s border; at each radius it averages the answer over the averaging range '
  + 'and plots that average against the radius.';
export const EXPERIMENT_GRATING = 'It needs the circular stimulus: with a grating the first step (radius 0) would '
  + 'make stripes 0 pixels wide and the run fails, as on the desktop. Choose \u201cCircular stimulus\u201d to run it.';

// ---------------------------------------------------------------- numbers

/** A value as its field shows it: 15 significant digits, no trailing zeros. @param {number} v */
export function text(v) {
  if (!Number.isFinite(v)) return String(v);
  return String(Number(v.toPrecision(15)));
}
/** @param {number} v @param {number} d */
export const fixed = (v, d) => (Number.isFinite(v) ? v.toFixed(d) : '–');

// A number as typed: a point or a comma as the decimal separator (one of
// them), an exponent, nothing else; NaN when it is not such a number.
/** @param {unknown} raw */
export function typedNumber(raw) {
  let t = String(raw).trim();
  if (!t.includes('.') && (t.match(/,/g) || []).length === 1) t = t.replace(',', '.');
  return /^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$/.test(t) ? Number(t) : NaN;
}

// What a value given to the scripting interface was, for a message.
/** @param {unknown} value */
export function described(value) {
  if (typeof value === 'string') return JSON.stringify(value.length > 40 ? value.slice(0, 40) + '\u2026' : value);
  if (value === null || value === undefined || typeof value === 'number' || typeof value === 'boolean') return String(value);
  return typeof value === 'object' ? 'an object' : 'a ' + typeof value;
}
