// The tuning view: what to vary and over what range, the curve computed a
// few points a frame while the view is on show and started again when the
// parameters change, its readouts, held curves to compare, the downloads,
// and the curve in words and as a table for a screen reader. A script's
// curve (window.tessivo.tuning) is stepped the same way.
import { store } from './store.js';
import { $, button, canvasOf, fit, guarded, input, on, setStatus } from './dom.js';
import { text, typedNumber } from './words.js';
import { HELD_STYLES, drawTuning } from './tuning_plot.js';

const VIEW = 0, SCRIPT = 1;
// The time the curve may take in one frame: the live response and the
// picture keep the rest.
const FRAME_BUDGET_MS = 8;

/** @param {number} value @param {string} unit */
const withUnit = (value, unit) => text(Number(value.toPrecision(6))) + (unit ? ' ' + unit : '');

/** The controls of the view, built once. */
export function buildTuning() {
  const fs = document.createElement('fieldset');
  fs.id = 'group-Tuning';
  fs.innerHTML = '<legend>Tuning curve</legend>'
    + '<div class="param"><label for="tuning-choice">Vary</label><select id="tuning-choice"></select></div>'
    + '<div class="tuning-range" role="group" aria-label="Range of the curve">'
    + ['from', 'to', 'step'].map((f) => '<label class="tuning-field"><span>' + f[0].toUpperCase() + f.slice(1)
      + ' <span class="tuning-unit"></span></span><input type="text" class="number" inputmode="decimal" autocomplete="off" '
      + 'spellcheck="false" id="tuning-' + f + '" aria-describedby="tuning-refusal"></label>').join('')
    + '</div>'
    + '<p id="tuning-refusal" class="note" role="alert" hidden></p>'
    + '<p id="tuning-note" class="note" hidden></p>'
    + '<div class="group-actions"><button type="button" id="tuning-default">Default range</button>'
    + '<button type="button" id="tuning-hold" class="primary">Hold curve</button>'
    + '<button type="button" id="tuning-clear">Clear held curves</button></div>'
    + '<p id="tuning-progress" class="hint"></p>'
    + '<dl id="tuning-readouts" class="readouts" aria-label="Readouts of the curve"></dl>'
    + '<ul id="tuning-legend" class="tuning-legend" aria-label="Held curves"></ul>'
    + '<div class="group-actions"><button type="button" id="tuning-png">Download plot (PNG)</button>'
    + '<button type="button" id="tuning-csv">Held curves as CSV</button></div>'
    + '<details class="tuning-table"><summary>The curve as a table</summary><table id="tuning-table"></table></details>';
  $('groups').append(fs);
  const select = /** @type {HTMLSelectElement} */ (document.getElementById('tuning-choice'));
  for (const c of store.api.tuningChoices()) {
    const option = document.createElement('option');
    option.value = c.name;
    option.textContent = c.title[0].toUpperCase() + c.title.slice(1) + (c.unit ? ' (' + c.unit + ')' : '');
    select.append(option);
  }
  on(select, 'change', () => choose(select.value));
  for (const f of ['from', 'to', 'step']) {
    const field = input('tuning-' + f);
    on(field, 'change', () => rangeTyped());
    on(field, 'keydown', (e) => { if (e.key === 'Enter') rangeTyped(); });
  }
  on(button('tuning-default'), 'click', () => choose(select.value));
  on(button('tuning-hold'), 'click', () => hold());
  on(button('tuning-clear'), 'click', () => {
    store.api.tuningClear();
    showHeld();
    drawTuningView();
    setStatus('Held curves cleared.');
  });
  on(button('tuning-png'), 'click', () => downloadPng());
  on(button('tuning-csv'), 'click', () => {
    download('tessivo-tuning-curves.csv', new Blob([store.api.tuningHeldCsv()], { type: 'text/csv' }));
    setStatus('Held curves saved as tessivo-tuning-curves.csv.');
  });
  choose(select.value);
}

// A choice and the range it starts at for the values now.
/** @param {string} name */
function choose(name) {
  const d = store.api.tuningDefault(name);
  if (!d) return;
  const t = store.tuning;
  t.name = d.choice.name;
  t.choice = d.choice;
  t.range = { from: d.from, to: d.to, step: d.step };
  for (const f of /** @type {const} */ (['from', 'to', 'step'])) input('tuning-' + f).value = text(t.range[f]);
  for (const u of document.querySelectorAll('#group-Tuning .tuning-unit')) u.textContent = d.choice.unit ? '(' + d.choice.unit + ')' : '';
  showNote(d.note);
  showRefusal('');
  newAxis();
}

function rangeTyped() {
  const t = store.tuning;
  const typed = ['from', 'to', 'step'].map((f) => typedNumber(input('tuning-' + f).value));
  const [from, to, step] = typed;
  const why = typed.every(Number.isFinite) ? store.api.tuningCheck(t.name, from, to, step)
    : 'Please enter a number in each of From, To and Step';
  showRefusal(why);
  if (why) return;
  t.range = { from, to, step };
  newAxis();
}

// Another choice or range: the curve starts at once, and the last one,
// along another axis, is no longer shown while it is computed.
function newAxis() {
  const t = store.tuning;
  t.restart = true;
  t.complete = [];
  t.words = '';
  t.shownDone = -1;
  $('tuning-progress').textContent = 'Computing.';
  tuningLater();
}

/** @param {string} why */
function showRefusal(why) {
  const p = $('tuning-refusal');
  p.textContent = why ? why + '; the curve keeps its last range.' : '';
  p.hidden = !why;
  for (const f of ['from', 'to', 'step']) input('tuning-' + f).setAttribute('aria-invalid', String(!!why));
}

/** @param {string} note */
function showNote(note) {
  const p = $('tuning-note');
  p.textContent = note;
  p.hidden = !note;
}

// The curve's next points after the frame that is being drawn, while the
// view is on show and no experiment runs.
export function tuningLater() {
  const t = store.tuning;
  if (t.frame || !t.choice) return;
  t.frame = true;
  requestAnimationFrame(guarded(() => {
    t.frame = false;
    if (store.page !== 5 || store.broken || store.experiment.running) return;
    tuningFrame();
  }));
}

// One frame's work: a curve that is complete starts again if the values
// changed (a curve under way is finished first, so a drag still shows
// whole curves several times a second), then points for the frame's budget.
function tuningFrame() {
  const t = store.tuning;
  const api = store.api;
  const complete = api.tuningCount(VIEW) > 0 && api.tuningDone(VIEW) >= api.tuningCount(VIEW);
  if (t.restart || complete || !api.tuningCount(VIEW)) {
    const started = api.tuningFollow(VIEW, t.name, t.range.from, t.range.to, t.range.step);
    if (started === 1) {
      t.restart = false;
      t.startedAt = performance.now();
      t.spent = 0;
      // The forced-stimulus note and the held curves' legends follow the
      // values now.
      const d = api.tuningDefault(t.name);
      showNote(d ? d.note : '');
      if (t.held.length) showHeld();
    } else {
      t.restart = false;
    }
  }
  const count = api.tuningCount(VIEW);
  const before = api.tuningDone(VIEW);
  if (before < count) {
    const t0 = performance.now();
    api.tuningAdvance(VIEW, count, FRAME_BUDGET_MS);
    t.spent += performance.now() - t0;
  }
  const done = api.tuningDone(VIEW);
  if (done !== before || t.shownDone !== done || t.shownCount !== count) {
    t.shownDone = done;
    t.shownCount = count;
    if (done >= count && count > 0) {
      t.times.push({ wall: performance.now() - t.startedAt, computing: t.spent });
      if (t.times.length > 200) t.times.shift();
      t.complete = readPoints(VIEW);
      describe();
    }
    $('tuning-progress').textContent = done < count ? 'Computing: ' + done + ' of ' + count + ' points.' : count + ' points.';
    drawTuningView();
  }
  if (done < count || t.restart) tuningLater();
  else pollLater();
}

// A complete curve is looked at again once a frame for changes of the
// values (a slider, a typed value, a load).
function pollLater() {
  const t = store.tuning;
  if (t.polling) return;
  t.polling = true;
  requestAnimationFrame(() => {
    t.polling = false;
    tuningLater();
  });
}

/** @param {number} which @returns {Array<[number, number]>} */
function readPoints(which) {
  const api = store.api;
  const n = api.tuningDone(which);
  const flat = api.doubles(api.tuningPoints(which), 2 * n);
  /** @type {Array<[number, number]>} */
  const points = [];
  for (let i = 0; i < n; ++i) points.push([flat[2 * i], flat[2 * i + 1]]);
  return points;
}

// The readouts, the words and the table of the curve just completed.
function describe() {
  const api = store.api;
  const t = store.tuning;
  const unit = t.choice ? t.choice.unit : '';
  $('tuning-readouts').innerHTML = '';
  for (const r of api.tuningReadouts(VIEW)) {
    const dt = document.createElement('dt');
    dt.textContent = r.name[0].toUpperCase() + r.name.slice(1);
    const dd = document.createElement('dd');
    dd.textContent = withUnit(r.value, r.unit);
    $('tuning-readouts').append(dt, dd);
  }
  t.words = api.tuningWords(VIEW);
  if (store.page === 5) $('view-desc').textContent = t.words;
  const table = $('tuning-table');
  const title = t.choice ? t.choice.title : '';
  table.innerHTML = '';
  const caption = document.createElement('caption');
  caption.textContent = 'Average spike frequency by ' + title;
  const head = document.createElement('tr');
  for (const h of [title[0].toUpperCase() + title.slice(1) + (unit ? ' (' + unit + ')' : ''), 'Average (spikes per second)']) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = h;
    head.append(th);
  }
  table.append(caption, head);
  t.complete.forEach(([v, a], i) => {
    const tr = document.createElement('tr');
    const th = document.createElement('th');
    th.scope = 'row';
    th.textContent = text(v);
    const td = document.createElement('td');
    td.textContent = Number.isFinite(a) ? text(Number(a.toPrecision(6))) : 'none: ' + api.tuningPointError(VIEW, i);
    tr.append(th, td);
    table.append(tr);
  });
}

// The curve as far as it is computed (the last complete one while a new
// one is under way), the held curves of the same choice, the spontaneous
// rate.
export function drawTuningView() {
  if (store.page !== 5) return;
  const t = store.tuning;
  const api = store.api;
  const canvas = canvasOf('view');
  const ctx = fit(canvas);
  const done = api.tuningDone(VIEW), count = api.tuningCount(VIEW);
  const points = done >= count || !t.complete.length ? readPoints(VIEW) : t.complete;
  const unit = t.choice ? t.choice.unit : '';
  const title = t.choice ? t.choice.title : '';
  drawTuning(ctx, canvas.clientWidth || 500, canvas.clientHeight || 500, {
    xTitle: title[0] ? title[0].toUpperCase() + title.slice(1) + (unit ? ' (' + unit + ')' : '') : '',
    points, count, from: t.range.from, to: t.range.to,
    spontaneous: store.state.values.SpontaneousActivity,
    held: t.held.filter((h) => h.choice === t.name),
  });
  $('view-desc').textContent = t.words || 'The tuning curve is being computed.';
}

function hold() {
  const api = store.api;
  const t = store.tuning;
  // The curve under way is finished first: a held curve is a whole one.
  api.tuningAdvance(VIEW, api.tuningCount(VIEW), Infinity);
  const style = api.tuningHold();
  if (style < 0) return;
  showHeld();
  t.complete = readPoints(VIEW);
  drawTuningView();
  // Its legend says what differs once the values change; held, it is the same.
  setStatus('Curve held, drawn ' + HELD_STYLES[style].name + '; ' + t.held.length + ' of 6 held.');
}

// The held curves' legends, against the values now.
export function showHeld() {
  const t = store.tuning;
  t.held = store.api.tuningHeld();
  const list = $('tuning-legend');
  list.innerHTML = '';
  for (const h of t.held) {
    const style = HELD_STYLES[h.style];
    const li = document.createElement('li');
    const swatch = document.createElement('span');
    swatch.className = 'swatch';
    swatch.style.borderTopColor = style.colour;
    swatch.style.borderTopStyle = style.dash.length ? (style.dash[0] <= 2 ? 'dotted' : 'dashed') : 'solid';
    li.append(swatch, style.name + ': ' + h.legend);
    list.append(li);
  }
  button('tuning-clear').disabled = t.held.length === 0;
}

function downloadPng() {
  const canvas = canvasOf('view');
  canvas.toBlob(guarded((/** @type {Blob | null} */ blob) => {
    if (!blob) throw new Error('The plot could not be made into a PNG file.');
    download('tessivo-tuning.png', blob);
    setStatus('Plot saved as tessivo-tuning.png.');
  }), 'image/png');
}

/** @param {string} name @param {Blob} blob */
function download(name, blob) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 1000);
}

// A script's curve for the values now (`flush` brings the model up to date
// when its turn comes), stepped between frames (or between other tasks in
// the background) so the page keeps answering.
/**
 * @param {string} name @param {number} from @param {number} to @param {number} step
 * @param {() => void} flush
 */
export function scriptCurve(name, from, to, step, flush) {
  // One script's curve at a time: the next waits for the one before.
  const t = store.tuning;
  const next = t.script.then(() => { flush(); return computeScriptCurve(name, from, to, step); });
  t.script = next.catch(() => undefined);
  return next;
}

/** @param {string} name @param {number} from @param {number} to @param {number} step */
function computeScriptCurve(name, from, to, step) {
  const api = store.api;
  const why = api.tuningCheck(name, from, to, step);
  if (why) return Promise.reject(new Error(why));
  // The same inputs as the last script's curve keep its points.
  if (api.tuningFollow(SCRIPT, name, from, to, step) < 0) return Promise.reject(new Error('Unknown tuning curve ' + name));
  /** @type {Promise<Array<{ value: number, average: number | null }>>} */
  const curve = new Promise((resolve, reject) => {
    const step_ = () => {
      try {
        if (store.broken) throw new Error('The model failed while the curve was computed.');
        api.tuningAdvance(SCRIPT, api.tuningCount(SCRIPT), FRAME_BUDGET_MS);
        if (api.tuningDone(SCRIPT) >= api.tuningCount(SCRIPT)) {
          resolve(readPoints(SCRIPT).map(([value, average]) => ({ value, average: Number.isFinite(average) ? average : null })));
          return;
        }
        if (document.hidden) setTimeout(step_, 0); else requestAnimationFrame(step_);
      } catch (err) {
        reject(err);
      }
    };
    step_();
  });
  return curve;
}
