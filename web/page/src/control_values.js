// What the controls show and how a value reaches the model through them:
// each control's value and present range from the model's state, the
// stimulus choices, a value set as its slider would set it, and the
// controls locked while the experiment runs.
import { store } from './store.js';
import { $, input, button } from './dom.js';
import { text, fixed } from './words.js';

/** @typedef {import('./store.js').Row} Row */
/** @typedef {import('./core.js').ParameterRow} ParameterRow */

// The model's values, slider ranges and readouts as they stand now.
export function readState() {
  store.state = store.api.state();
  store.lastValues = store.state.values;
  return store.state;
}

// The slider's range as it stands now, in positions.
/** @param {ParameterRow} p @returns {[number, number]} */
export const barOf = (p) => {
  const bar = store.state && store.state.bars[p.key];
  return bar ? [bar[0], bar[1]] : [/** @type {number} */ (p.barMinimum), /** @type {number} */ (p.barMaximum)];
};
// A parameter's table row by its key or shorter name, in any case, as the
// model looks it up; undefined when there is none.
/** @param {unknown} name */
export const paramOf = (name) => {
  const named = String(name);
  // A NUL would end the name inside the model.
  const key = named.includes('\0') || named.length > 200 ? '' : store.api.parameterKey(named);
  return key ? store.table.find((p) => p.key === key) : undefined;
};
// A parameter's controls by its key or shorter name.
/** @param {string} name */
export const rowOf = (name) => {
  const p = paramOf(name);
  return p ? store.rows[p.key] : undefined;
};

// A control shows the value the model holds and the slider the position
// the model gives it: read from the state after every set.
/** @param {Row} r @param {import('./core.js').ModelState} [state] the model's state, if not the last one read */
export function showValue(r, state = store.state) {
  const v = state.values[r.p.key];
  const bar = state.bars[r.p.key];
  setIfChanged(r.number, 'value', text(v));
  if (bar) setIfChanged(r.range, 'value', String(bar[2]));
  if (r.range.getAttribute('aria-valuetext') !== text(v)) r.range.setAttribute('aria-valuetext', text(v));
}

/**
 * @template {object} T @template {keyof T & string} K
 * @param {T} element @param {K} property @param {T[K]} value
 */
function setIfChanged(element, property, value) {
  if (element[property] !== value) element[property] = value;
}

// The stimulus type and inversion as the model holds them, and what they
// mean for the experiment.
export function showChoices() {
  const api = store.api;
  const grating = api.get('StimulusType') === 2;
  input('type-circular').checked = !grating;
  input('type-grating').checked = grating;
  store.rows.StimulusRotationAngle.row.hidden = !grating;
  input('inverted').checked = api.get('InvertedStimulus') !== 0;
  $('experiment-grating').hidden = !grating;
  if (!store.experiment.running) button('run').disabled = grating;
}

// Every control shows the model's values and present ranges.
export function showControls() {
  const state = store.state;
  // Only what changed is written: the browser then has less of the page to
  // lay out again (after a run, nearly nothing).
  for (const key of Object.keys(store.rows)) {
    const r = store.rows[key];
    const [lo, hi] = barOf(r.p);
    setIfChanged(r.range, 'min', String(lo));
    setIfChanged(r.range, 'max', String(Math.max(lo, hi)));
    setIfChanged(r.note, 'textContent', 'From ' + text(lo / r.p.scale) + ' to ' + text(hi / r.p.scale)
      + ', start-up value ' + text(r.p.default) + '.');
    if (document.activeElement !== r.number) showValue(r);
    else r.range.value = String(state.bars[key][2]);
  }
  showChoices();
  const ro = state.readouts;
  /** @param {string} id @param {Array<[string, string]>} items */
  const dl = (id, items) => {
    setIfChanged($(id), 'innerHTML', items.map(([k, v]) => '<dt>' + k + '</dt><dd>' + v + '</dd>').join(''));
  };
  dl('readouts-ReceptiveField', [['Border radius', text(ro.BorderRadius) + ' pixels'],
    ['Longest delay (MaxDelay)', fixed(ro.MaxDelay, 4)]]);
  dl('readouts-Stimulus', [['Covers the receptive field', ro.Covers ? 'yes' : 'no']]);
  dl('readouts-PSTH', [['Stimulus off at time', fixed(ro.StimulusOffTime, 4) + ' (bin ' + ro.StimulusOffBin + ')'],
    ['Bins computed', String(ro.ComputedBinCount)]]);
  dl('readouts-CircularStimulusExperiment', [['Averaging range', store.api.words('averaging_range')
    + ' (the stimulus is off from bin ' + ro.StimulusOffBin + ')']]);
}

// As moving that parameter's slider to the position: the model's rules
// store it; the control shows what they stored.
/** @param {string} key @param {number} position */
export function moveSlider(key, position) {
  const r = /** @type {Row} */ (rowOf(key));
  store.api.setPosition(r.p.key, position);
  readState();
  showValue(r);
}

// As typing the value into that parameter's field (a parameter without one
// takes it as given): the model's rules store it, and the value stored is
// returned. A refused value, and a fraction a whole-number field does not
// convert (it took its start-up default), throw the model's message.
/** @param {string} key @param {number} value */
export function setAsTyped(key, value) {
  const r = rowOf(key);
  const p = r ? r.p : paramOf(key);
  if (!p) throw new Error('Unknown parameter: ' + key);
  if (!r) {
    store.api.set(p.key, value);
    return store.api.get(p.key);
  }
  const result = store.api.setTyped(p.key, value);
  if (result === 2) throw new Error(p.key + ': ' + store.api.message());
  readState();
  showValue(r);
  if (result === 3) throw new Error(p.key + ': ' + store.api.message());
  return store.api.get(p.key);
}

/** @param {boolean} enabled */
export function setParametersEnabled(enabled) {
  for (const key of Object.keys(store.rows)) {
    const r = store.rows[key];
    if (key === 'RadiusOfReceptiveField') continue;
    r.range.disabled = !enabled;
    r.number.disabled = !enabled;
  }
  for (const id of ['type-circular', 'type-grating', 'inverted']) input(id).disabled = !enabled;
  button('load').disabled = !enabled;
}
