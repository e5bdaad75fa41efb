// What the controls show and how a value reaches the model through them:
// each control's value and present range from the model's state, the
// stimulus choices, a value set as its slider would set it, and the
// controls locked while the experiment runs.
import { store } from './store.js';
import { $, input, button } from './dom.js';
import { text, fixed, rangeWords } from './words.js';

/** @typedef {import('./store.js').Row} Row */
/** @typedef {import('./core.js').ParameterRow} ParameterRow */

// The slider's range as it stands now, in positions.
/** @param {ParameterRow} p @returns {[number, number]} */
export const barOf = (p) => (store.state && store.state.bars[p.key])
  || [/** @type {number} */ (p.barMinimum), /** @type {number} */ (p.barMaximum)];
/** @param {ParameterRow} p @param {number} v */
const positionFor = (p, v) => {
  const [lo, hi] = barOf(p);
  return Math.min(Math.max(Math.floor(v * p.scale), lo), Math.max(lo, hi));
};
// A parameter's controls and its table row by key, in any case.
/** @param {string} key */
export const rowOf = (key) => store.rows[/** @type {string} */ (Object.keys(store.rows).find((k) => k.toLowerCase() === String(key).toLowerCase()))];
/** @param {unknown} key */
export const paramOf = (key) => store.table.find((p) => p.key.toLowerCase() === String(key).toLowerCase());

/** @param {Row} r @param {number} v */
export function showValue(r, v) {
  r.number.value = text(v);
  r.range.value = String(positionFor(r.p, v));
  r.range.setAttribute('aria-valuetext', text(v));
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
  for (const key of Object.keys(store.rows)) {
    const r = store.rows[key];
    const [lo, hi] = barOf(r.p);
    r.range.min = String(lo);
    r.range.max = String(Math.max(lo, hi));
    r.note.textContent = 'From ' + text(lo / r.p.scale) + ' to ' + text(hi / r.p.scale)
      + ', start-up value ' + text(r.p.default) + '.';
    if (document.activeElement !== r.number) showValue(r, state.values[key]);
    else r.range.value = String(positionFor(r.p, state.values[key]));
  }
  showChoices();
  const ro = state.readouts;
  /** @param {string} id @param {Array<[string, string]>} items */
  const dl = (id, items) => {
    $(id).innerHTML = items.map(([k, v]) => '<dt>' + k + '</dt><dd>' + v + '</dd>').join('');
  };
  dl('readouts-ReceptiveField', [['Border radius', text(ro.BorderRadius) + ' pixels'],
    ['Longest delay (MaxDelay)', fixed(ro.MaxDelay, 4)]]);
  dl('readouts-Stimulus', [['Covers the receptive field', ro.Covers ? 'yes' : 'no']]);
  dl('readouts-PSTH', [['Stimulus off at time', fixed(ro.StimulusOffTime, 4) + ' (bin ' + ro.StimulusOffBin + ')'],
    ['Bins computed', String(ro.ComputedBinCount)]]);
  dl('readouts-CircularStimulusExperiment', [['Averaging range', rangeWords(state.values)
    + ' (the stimulus is off from bin ' + ro.StimulusOffBin + ')']]);
}

// As moving that parameter's slider to the value: the slider's position,
// the value it stands for.
/** @param {string} key @param {number} value */
export function setThroughSlider(key, value) {
  const r = rowOf(key);
  const p = r ? r.p : paramOf(key);
  if (!p) throw new Error('Unknown parameter: ' + key);
  if (!r) {
    store.api.set(p.key, value);
    return store.api.get(p.key);
  }
  const v = positionFor(p, Number(value)) / p.scale;
  store.api.set(p.key, v);
  showValue(r, v);
  return v;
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
