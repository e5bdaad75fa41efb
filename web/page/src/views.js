// The four views: the receptive field and the stimulus as the model's
// pictures, the PSTH and the experiment as plots; the tabs between them,
// the picture during a drag and the stimulus's resize handle.
import { store } from './store.js';
import { $, canvasOf, context, fit, guarded } from './dom.js';
import { drawPSTH, drawExperiment } from './plots.js';
import { drawTuningView, tuningLater } from './tuning.js';
import { BEGIN, END, VIEW_COUNT, pageNames } from './words.js';

/** @param {1 | 2} which */
export function picture(which) {
  if (!store.pictures[which]) store.pictures[which] = imageOf(which);
  return /** @type {ImageData} */ (store.pictures[which]);
}
export function picturesChanged() { store.pictures = { 1: null, 2: null }; }

/** @param {1 | 2} which */
function imageOf(which) {
  const ptr = store.api.image(which);
  return new ImageData(new Uint8ClampedArray(store.api.bytes(ptr, 500 * 500 * 4)), 500, 500);
}

// The page the model is told is on show. During a run the stimulus view
// shows the radius under test as the desktop's radius bar draws it (a
// white disc over the field), once a frame, so the model need not paint
// the stimulus at every step.
/** @param {number} n */
/** @param {number} n a view, 1 to 6 @returns {number} its ActivePage for the model */
export const modelPage = (n) => {
  const page = n <= 4 ? n : store.resultPage;
  return store.experiment.running && page === 2 ? 0 : page;
};

/**
 * @param {number} n @param {boolean} [focus]
 * @param {{ width: number, height: number } | null} [size] the view's size on the page, when known
 */
export function selectPage(n, focus, size = null) {
  store.page = n;
  if (n <= 4) store.resultPage = n;
  // The model knows which picture is in view: an experiment run while the
  // stimulus is shown computes each step in full and shows it growing. The
  // tuning and lessons views are none of its pictures: the model keeps the
  // one before.
  if (store.api && n <= 4) store.api.set('ActivePage', modelPage(n));
  for (let i = 1; i <= VIEW_COUNT; ++i) {
    const tab = $('tab-' + i);
    tab.setAttribute('aria-selected', String(i === n));
    tab.tabIndex = i === n ? 0 : -1;
  }
  $('view-panel').setAttribute('aria-labelledby', 'tab-' + n);
  // On a phone the current view's group moves up under the picture.
  $('groups').dataset.page = String(n);
  $('view-panel').dataset.page = String(n);
  if (focus) $('tab-' + n).focus();
  drawView(size);
  if (n === 5) tuningLater();
}

// The field's picture kept drawn on a canvas of its own while it does not
// change: the disc, drawn once a frame during a run or a drag, is put over
// a copy made by the browser, not over a megabyte of pixels passed in anew.
/** @type {{ canvas: HTMLCanvasElement, from: ImageData } | null} */
let field = null;
function fieldCanvas() {
  const image = picture(1);
  if (!field || field.from !== image) {
    // Sized once: a canvas resized is made anew.
    let canvas = field ? field.canvas : null;
    if (!canvas) {
      canvas = document.createElement('canvas');
      canvas.width = 500;
      canvas.height = 500;
    }
    context(canvas).putImageData(image, 0, 0);
    field = { canvas, from: image };
  }
  return field.canvas;
}

// The receptive field with a white disc where the stimulus is: as the
// desktop's track bars draw it during a drag, and the radius under test
// during a run.
/** @param {CanvasRenderingContext2D} ctx @param {number} x @param {number} y @param {number} r */
export function fieldWithDisc(ctx, x, y, r) {
  ctx.drawImage(fieldCanvas(), 0, 0);
  ctx.fillStyle = '#ffffff';
  ctx.beginPath();
  ctx.arc(x, y, Math.max(0, r), 0, 2 * Math.PI);
  ctx.fill();
}

/** @param {{ width: number, height: number } | null} [size] the view's size on the page, when known */
export function drawView(size = null) {
  const { state, page, experiment } = store;
  const canvas = canvasOf('view');
  // Pictures pixel for pixel; plots at the screen's resolution, so their
  // text keeps its size however small the picture is shown.
  let ctx, w = 500, h = 500;
  if (page === 1 || page === 2) {
    if (canvas.width !== 500 || canvas.height !== 500) { canvas.width = 500; canvas.height = 500; }
    ctx = context(canvas);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
  } else if (page === 5) {
    canvas.classList.remove('stimulus-view');
    canvas.setAttribute('aria-label', pageNames[page] + ' view');
    $('view-hint').textContent = 'Choose what to vary and its range under \u201cTuning curve\u201d; the curve follows every '
      + 'change of the parameters. The table under the controls lists its points.';
    drawTuningView();
    return;
  } else {
    ctx = fit(canvas, size);
    w = (size ? size.width : canvas.clientWidth) || 500;
    h = (size ? size.height : canvas.clientHeight) || 500;
  }
  const ro = state.readouts;
  const v = state.values;
  canvas.classList.toggle('stimulus-view', page === 2);
  canvas.setAttribute('aria-label', pageNames[page] + ' view');
  let desc = '';
  let hint = '';
  if (page === 1 || page === 2) {
    if (page === 2 && store.pending.stimulus && !store.broken && !store.experiment.running) {
      store.pending.stimulus = false;
      if (store.api.previewStimulus() === 0) store.pictures[2] = null;
    }
    const img = page === 1 ? picture(1) : picture(2);
    if (img) ctx.putImageData(img, 0, 0); else { ctx.fillStyle = '#000'; ctx.fillRect(0, 0, 500, 500); }
    if (page === 2 && img) drawHandle(ctx);
    if (page === 1) {
      desc = store.api.words('field_picture');
    } else {
      desc = store.api.words('stimulus_picture');
      hint = (v.StimulusType === 2 ? 'Drag anywhere on the grating to move it' : 'Drag inside the spot to move it')
        + '; drag the round handle or the rim to resize it, or pinch with two fingers. With the picture focused, '
        + 'the arrow keys move it (Shift: 10 pixels) and + and − change its size.';
    }
  } else if (page === 3 || page === 6) {
    // The lessons view shows the neuron's answer beside the lesson: most of
    // its questions are about the PSTH of the parameters now.
    const count = state.computed ? ro.ComputedBinCount : 0;
    const bins = store.api.doubles(store.api.psth(), 1024);
    drawPSTH(ctx, w, h, { bins, count, timeScale: v.TimeScale, offTime: ro.StimulusOffTime,
      begin: v[BEGIN], end: v[END], error: state.computed ? '' : state.message || 'Not computed.' });
    // The plot's band is the page's own: said after the window's words.
    desc = (state.computed ? store.api.words('psth_picture') + '.' : 'PSTH not computed.')
      + ' The shaded band marks the averaging range, ' + store.api.words('averaging_range') + '.';
    if (page === 6) hint = 'The PSTH of the parameters as they stand; the lesson is under \u201cLessons\u201d, its steps set the '
      + 'parameters and ask about the answer. The other views show the field, the stimulus and the experiment.';
  } else {
    const shown = Math.min(experiment.count, experiment.measured);
    drawExperiment(ctx, w, h, experiment.points, experiment.count, shown);
    desc = store.api.words('experiment_picture');
  }
  $('view-desc').textContent = desc;
  $('view-hint').textContent = hint;
}

// While a stimulus slider or the picture is dragged: on the stimulus view
// the stimulus itself (a grating too), computed at most once a frame; on
// the receptive-field view a white disc over the field, as the desktop's
// track bars draw it. The release computes everything.
/** @param {string} key */
export function preview(key) {
  const { api, page } = store;
  if (!['RadiusOfStimulus', 'StimulusXOffset', 'StimulusYOffset', 'StimulusRotationAngle'].includes(key)) {
    if (page === 3 && (key === BEGIN || key === END)) drawView();
    return;
  }
  if (page === 2) {
    if (store.pending.preview) return;
    store.pending.preview = true;
    requestAnimationFrame(guarded(() => {
      store.pending.preview = false;
      if (store.page !== 2 || store.experiment.running || store.broken) return;
      if (store.api.previewStimulus() === 0) store.pictures[2] = null;
      const ctx = context(canvasOf('view'));
      ctx.putImageData(picture(2), 0, 0);
      drawHandle(ctx);
    }));
    return;
  }
  if (page !== 1 || !picture(1)) return;
  fieldWithDisc(context(canvasOf('view')), 250 + api.get('StimulusXOffset'), 250 - api.get('StimulusYOffset'),
    api.get('RadiusOfStimulus'));
}

// The stimulus on the picture, in the picture's pixels: its centre, its
// radius (half the stripe width of a grating), and the resize handle just
// outside its rim, to the right (to the left at the right edge), with a
// touch target of 44 screen pixels.
export function stimulusGeometry() {
  const api = store.api;
  const rect = $('view').getBoundingClientRect();
  const perPixel = rect.width > 0 ? 500 / rect.width : 1;
  const cx = 250 + Math.floor(api.get('StimulusXOffset'));
  const cy = 250 - Math.floor(api.get('StimulusYOffset'));
  const r = Math.max(0, api.get('RadiusOfStimulus'));
  const reach = 22 * perPixel;
  const side = cx + r + reach <= 500 - reach / 2 ? 1 : -1;
  return { cx, cy, r, perPixel, reach, hx: cx + side * (r + reach), hy: cy, side };
}

/** @param {CanvasRenderingContext2D} ctx */
export function drawHandle(ctx) {
  const g = stimulusGeometry();
  const size = 9 * g.perPixel;
  ctx.save();
  ctx.lineWidth = 2 * g.perPixel;
  ctx.strokeStyle = '#1a1a1a';
  ctx.fillStyle = '#ffffff';
  ctx.beginPath();
  ctx.moveTo(g.cx + g.side * g.r, g.cy);
  ctx.lineTo(g.hx - g.side * size, g.hy);
  ctx.stroke();
  ctx.beginPath();
  ctx.arc(g.hx, g.hy, size, 0, 2 * Math.PI);
  ctx.fill();
  ctx.stroke();
  ctx.restore();
}
