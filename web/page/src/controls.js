// The parameter controls, built from the model's own table: a slider and a
// number field per parameter in four groups, the stimulus choices, the
// readouts, Run and Stop and the reset buttons; and what a slider's move,
// a typed value or a reset does.
import { store } from './store.js';
import { $, on, setStatus, showAlert } from './dom.js';
import { EXPERIMENT_ABOUT, EXPERIMENT_GRATING, groups, captionOf, text, typedNumber } from './words.js';
import { barOf, moveSlider, readState, showValue } from './control_values.js';
import { schedule, refresh } from './compute.js';
import { live } from './live.js';
import { preview } from './views.js';

/** @typedef {import('./store.js').Row} Row */
/** @typedef {import('./core.js').ParameterRow} ParameterRow */

export function buildControls() {
  const host = $('groups');
  for (const g of groups) {
    const fs = document.createElement('fieldset');
    fs.id = 'group-' + g.section;
    const legend = document.createElement('legend');
    legend.textContent = g.title;
    fs.append(legend);
    if (g.section === 'Stimulus') fs.append(stimulusChoices());
    for (const p of store.table) {
      if (p.section !== g.section || !(p.scale > 0)) continue;
      fs.append(parameterRow(p));
    }
    if (g.section === 'Stimulus') {
      const inv = document.createElement('label');
      inv.className = 'check';
      inv.innerHTML = '<input type="checkbox" id="inverted"> Inverted stimulus';
      fs.append(inv);
      const box = /** @type {HTMLInputElement} */ (inv.querySelector('input'));
      on(box, 'change', () => {
        store.api.set('InvertedStimulus', box.checked ? 1 : 0);
        schedule();
      });
    }
    const readouts = document.createElement('dl');
    readouts.className = 'readouts';
    readouts.id = 'readouts-' + g.section;
    fs.append(readouts);
    const actions = document.createElement('div');
    actions.className = 'group-actions';
    if (g.section === 'CircularStimulusExperiment') {
      const about = document.createElement('p');
      about.className = 'hint';
      about.id = 'experiment-about';
      about.textContent = EXPERIMENT_ABOUT;
      const grating = document.createElement('p');
      grating.className = 'note';
      grating.id = 'experiment-grating';
      grating.textContent = EXPERIMENT_GRATING;
      grating.hidden = true;
      const result = document.createElement('p');
      result.id = 'experiment-result';
      result.className = 'desc';
      fs.append(about, grating, result);
      actions.innerHTML = '<button type="button" id="run" class="primary" aria-describedby="experiment-about experiment-grating">'
        + 'Run experiment</button><button type="button" id="stop" disabled>Stop experiment</button>';
    }
    const reset = document.createElement('button');
    reset.type = 'button';
    reset.textContent = g.reset;
    reset.id = 'reset-' + g.section;
    on(reset, 'click', () => resetGroup(g.section));
    actions.append(reset);
    fs.append(actions);
    if (g.section === 'CircularStimulusExperiment') {
      const pl = document.createElement('label');
      pl.htmlFor = 'progress';
      pl.textContent = 'Experiment progress';
      const pr = document.createElement('progress');
      pr.id = 'progress';
      pr.max = 100;
      pr.value = 0;
      fs.append(pl, pr);
    }
    host.append(fs);
  }
}

function stimulusChoices() {
  const fs = document.createElement('fieldset');
  fs.className = 'choices';
  fs.innerHTML = '<legend class="visually-hidden">Stimulus type</legend>'
    + '<label class="check"><input type="radio" name="stype" id="type-circular" value="1"> Circular stimulus</label>'
    + '<label class="check"><input type="radio" name="stype" id="type-grating" value="2"> Grating stimulus</label>';
  on(fs, 'change', (e) => {
    const choice = /** @type {HTMLInputElement} */ (e.target);
    if (choice.name !== 'stype') return;
    store.api.set('StimulusType', Number(choice.value));
    schedule();
  });
  return fs;
}

/** @param {ParameterRow} p */
function parameterRow(p) {
  const row = document.createElement('div');
  row.className = 'param';
  const id = 'p-' + p.key;
  const label = document.createElement('label');
  label.htmlFor = id;
  label.id = id + '-label';
  label.textContent = captionOf(p);
  const range = document.createElement('input');
  range.type = 'range';
  range.id = id;
  range.step = '1';
  const number = document.createElement('input');
  // A text field: a number field of the browser drops a decimal comma
  // ("1,5" became 15); this one reads it as the separator.
  number.type = 'text';
  number.className = 'number';
  number.id = id + '-number';
  number.inputMode = 'decimal';
  number.autocomplete = 'off';
  number.spellcheck = false;
  number.setAttribute('aria-labelledby', label.id);
  const note = document.createElement('span');
  note.className = 'range-note';
  note.id = id + '-note';
  number.setAttribute('aria-describedby', note.id);
  range.setAttribute('aria-describedby', note.id);
  row.append(label, range, number, note);
  /** @type {Row} */
  const r = { p, range, number, row, note };
  store.rows[p.key] = r;
  if (p.key === 'RadiusOfReceptiveField') {
    // A result of the other parameters: shown, not edited.
    range.disabled = true;
    number.readOnly = true;
    number.setAttribute('aria-readonly', 'true');
  }
  on(range, 'input', () => {
    moveSlider(p.key, Number(range.value));
    live();
    preview(p.key);
  });
  on(range, 'change', () => schedule());
  on(number, 'change', () => typed(r));
  on(number, 'keydown', (e) => { if (e.key === 'Enter') typed(r); });
  return row;
}

// A typed value, stored by the model's rules for the field: taken, set to
// the range's end (said in the status line), refused with a message saying
// what the field takes, or (no whole number for a whole-number field) said
// not to convert, the field's start-up default taken; the field then shows
// the value stored.
/** @param {Row} r */
function typed(r) {
  const p = r.p;
  const api = store.api;
  const v = typedNumber(r.number.value);
  const current = api.get(p.key);
  // A field still showing its value is no new typing, also where the value
  // keeps more digits than the field shows.
  if (Number.isFinite(v) && (v === current || r.number.value.trim() === text(current))) { showValue(r); return; }
  if (!Number.isFinite(v)) {
    const [lo, hi] = barOf(p);
    showAlert((Number.isNaN(v) ? '\u201c' + r.number.value.trim() + '\u201d is not a number. ' : '')
      + 'Please enter value from ' + text(lo / p.scale)
      + ' to ' + text(hi / p.scale) + (p.integer ? ' (a whole number)' : '') + ' for \u201c' + captionOf(p) + '\u201d.');
    showValue(r);
    return;
  }
  const result = api.setTyped(p.key, v);
  if (result === 2) {
    showAlert(api.message() + (p.integer ? ' (a whole number)' : '') + ' for \u201c' + captionOf(p) + '\u201d.');
  }
  if (result === 3) showAlert(api.message() + ' for \u201c' + captionOf(p) + '\u201d.');
  readState();
  showValue(r);
  if (result === 1) setStatus('Set to the range\'s end, ' + text(api.get(p.key)) + ', for \u201c' + captionOf(p) + '\u201d.');
  if (result === 0 || result === 1) schedule();
}

/** @param {string} section */
function resetGroup(section) {
  store.api.reset(section);
  // Said once its computation is done, for everything the reset computed
  // again, as the window says it.
  if (section === 'CircularStimulusExperiment') {
    refresh();
    live();
    setStatus(store.api.words('reset_' + section));
    return;
  }
  store.pending.reset = section;
  schedule();
}
