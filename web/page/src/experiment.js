// The variable-radius experiment: controls locked while it runs, stepped
// from the browser's frame loop (as many steps as fit in a frame's budget),
// its progress and the radius under test shown each frame, its result
// plotted and said.
import { store } from './store.js';
import { $, button, canvasOf, context, guarded, on, progressOf, setStatus, showAlert } from './dom.js';
import { EXPERIMENT_GRATING, groups } from './words.js';
import { flush, readState } from './compute.js';
import { setParametersEnabled, showControls, showValue } from './control_values.js';
import { drawView, fieldWithDisc, modelPage, picture, selectPage } from './views.js';
import { liveLater } from './live.js';

/** Run and Stop, once the controls are built. */
export function setupExperiment() {
  on(button('run'), 'click', () => runExperiment());
  on(button('stop'), 'click', () => store.api.experimentStop());
}

// The run is stepped a slice at a time, one slice a frame, and shown once
// a frame after its slice. A slice takes at most this long, so a click on
// Stop or a key is answered at once...
const FRAME_BUDGET_MS = 10;
// ...and less where the browser's own work for a frame (style, layout,
// painting) takes long, as on a slow processor: a frame, slice included,
// should take no more than this.
const FRAME_LIMIT_MS = 40;
const LEAST_BUDGET_MS = 2;

// The run, a frame at a time: begins, then steps for the slice's budget,
// measured on the clock (a slow processor does fewer steps, not longer
// frames), then shows where it is; a Stop is taken by the next step, which
// ends the run.
/**
 * @param {() => void} show  the progress, once a slice
 * @returns {Promise<number>} 0, or 1 when the run could not start or a step failed (message() says why)
 */
function runSteps(show) {
  const api = store.api;
  return new Promise((resolve, reject) => {
    /** @param {() => number} work */
    const attempt = (work) => {
      try {
        return work();
      } catch (err) {
        reject(err);
        return -1;
      }
    };
    const begun = attempt(() => api.experimentBegin());
    if (begun < 0) return;
    if (begun !== 0) { resolve(1); return; }
    let sliceEnd = performance.now();
    /** @param {number} budget */
    const slice = (budget) => {
      const until = performance.now() + budget;
      let step = 1;
      while (step === 1) {
        step = attempt(() => api.experimentStep());
        if (step === 1 && performance.now() >= until) break;
      }
      if (step < 0) return;
      if (step !== 1) { resolve(step === 0 ? 0 : 1); return; }
      show();
      sliceEnd = performance.now();
      // A page in the background gets no frames; its run goes on between
      // other tasks.
      if (budget === 0 || document.hidden) nextTask(() => slice(FRAME_BUDGET_MS));
      else requestAnimationFrame(() => slice(budgetNow()));
    };
    // What the browser took since the last slice (its frame's work, and any
    // wait for the screen) is left to it in the next frame too.
    const budgetNow = () => Math.max(LEAST_BUDGET_MS, Math.min(FRAME_BUDGET_MS, FRAME_LIMIT_MS - (performance.now() - sliceEnd)));
    // The first step at once, then the events already waiting (a timer,
    // a click on Stop) before the first slice: a Stop asked for as the run
    // starts ends it after its first radius, however quick the run.
    slice(0);
  });
}

// The next turn of the page's task queue, after the tasks already waiting
// (a timer, a click on Stop): a message to itself, which, unlike a timer,
// is not held back by the browser's least delay nor slowed in the background.
const turns = new MessageChannel();
/** @type {Array<() => void>} */
const waiting = [];
turns.port1.onmessage = () => { const fn = waiting.shift(); if (fn) fn(); };
/** @param {() => void} fn */
function nextTask(fn) {
  waiting.push(fn);
  turns.port2.postMessage(0);
}

/** The averages by radius, once the run is over. @returns {Promise<number[]>} */
export async function runExperiment() {
  const experiment = store.experiment;
  if (experiment.running && experiment.promise) return experiment.promise;
  // The plot's size, taken while the page is laid out (as a click finds
  // it): the plot drawn as the run ends then need not wait for a layout of
  // the page its run changed. The tuning view's picture is shaped apart.
  const view = canvasOf('view');
  experiment.viewSize = store.page === 5 ? null : { width: view.clientWidth, height: view.clientHeight };
  flush();
  if (store.state.values.StimulusType === 2) throw new Error(EXPERIMENT_GRATING);
  const show = begin();
  const t0 = performance.now();
  experiment.promise = (async () => {
    let failed = 1;
    try {
      failed = await runSteps(show);
    } catch (err) {
      end(store.page);
      throw err;
    }
    experiment.ms = performance.now() - t0;
    try {
      return await finish(failed);
    } catch (err) {
      // The controls back however the result failed to show.
      if (experiment.running) end(store.page);
      throw err;
    }
  })();
  return experiment.promise;
}

// Locks every control but Stop; returns what shows, after each slice, the
// progress and the radius under test (on the stimulus view, the stimulus
// itself).
function begin() {
  const api = store.api;
  store.experiment.running = true;
  api.set('ActivePage', modelPage(store.page));
  const run = button('run'), stop = button('stop');
  const hadFocus = document.activeElement === run;
  stop.disabled = false;
  if (hadFocus) stop.focus();
  run.disabled = true;
  for (const g of groups) button('reset-' + g.section).disabled = true;
  setParametersEnabled(false);
  progressOf('progress').value = 0;
  setStatus('Experiment running\u2026');
  // The disc drawn as the frame begins, at the radius then under test: once
  // a frame, and not at all when the run ends before the page's next frame.
  let disc = false;
  const drawDisc = () => {
    disc = false;
    if (!store.experiment.running || store.broken || store.page !== 2 || !picture(1)) return;
    fieldWithDisc(context(canvasOf('view')), 250, 250, api.get('RadiusOfStimulus'));
  };
  return () => {
    if (store.broken) return;
    progressOf('progress').value = api.experimentProgress();
    // The run's state, not kept: a restarted model gets the values from before the run.
    showValue(store.rows.RadiusOfStimulus, api.state());
    if (store.page === 2 && !disc) {
      disc = true;
      requestAnimationFrame(guarded(drawDisc));
    }
  };
}

// The controls back as they were, whether the run ended, stopped or failed.
/** @param {number} shown the view on show as the run ended */
function end(shown) {
  const run = button('run'), stop = button('stop');
  store.experiment.running = false;
  if (!store.broken) {
    store.api.set('ActivePage', modelPage(store.page));
    // The stimulus picture of the last radius measured, made when its view
    // is next shown.
    if (shown === 2) store.pending.stimulus = true;
  }
  run.disabled = store.state.values.StimulusType === 2;
  stop.disabled = true;
  for (const g of groups) button('reset-' + g.section).disabled = false;
  setParametersEnabled(true);
  const focus = document.activeElement;
  if (!focus || focus === document.body || focus === run || focus === stop) run.focus();
}

// The result read from the model, plotted and said; then, after the frame
// that shows it, the controls given back. On a slow processor the two in one
// task would hold the screen still too long.
/** @param {number} failed @returns {Promise<number[]>} */
function finish(failed) {
  const { api, experiment } = store;
  const shown = store.page;
  const n = Math.max(0, Math.floor(api.get('RadiusOfReceptiveField')));
  experiment.points = Array.from(api.doubles(api.experimentResults(), api.experimentCount()));
  experiment.count = n;
  experiment.measured = api.experimentMeasured();
  progressOf('progress').value = 100;
  const measured = Math.min(experiment.measured, n);
  if (failed) showAlert('The experiment failed at radius ' + experiment.measured + ': ' + api.message());
  const said = api.words(failed ? 'experiment_failed' : measured < n ? 'experiment_stopped' : 'experiment_finished');
  // The plot, drawn once, and the result in words beside Run (said once by
  // the status line after the frame); the plot in view, wherever the page
  // was scrolled to.
  // The run moved and sized the stimulus, never the field: the field's
  // picture, which the stimulus view draws the run on, is kept.
  store.pictures[2] = null;
  selectPage(4, false, experiment.viewSize);
  $('experiment-result').textContent = said;
  // The plot brought into view in the frame that shows it, the page laid
  // out once, by that frame.
  let scrolled = false;
  const scroll = () => {
    if (scrolled) return;
    scrolled = true;
    $('view-panel').scrollIntoView({ block: 'nearest' });
  };
  requestAnimationFrame(scroll);
  performance.mark('tessivo-experiment-plotted');
  return new Promise((resolve, reject) => {
    let done = false;
    const rest = () => {
      if (done) return;
      done = true;
      try {
        scroll();
        // The page laid out differently since the run began (a turned
        // phone, a resized window): the plot drawn again at its size.
        const size = experiment.viewSize, view = canvasOf('view');
        if (store.page === 4 && size && (view.clientWidth !== size.width || view.clientHeight !== size.height)) drawView();
        readState();
        // Said by the status line before Run takes the focus back, as ever.
        setStatus(said);
        end(shown);
        showControls();
        flush();
        // The live response (the run centred the stimulus) after that; a
        // reader asking for it sooner gets it computed then.
        liveLater();
        resolve(experiment.points.slice(0, n));
      } catch (err) {
        reject(err);
      }
    };
    // After the frame, or a tenth of a second where the page gets no frames.
    requestAnimationFrame(() => setTimeout(rest, 0));
    setTimeout(rest, 100);
  });
}
