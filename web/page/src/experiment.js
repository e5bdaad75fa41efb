// The variable-radius experiment: controls locked while it runs, stepped
// from the browser's frame loop (as many steps as fit in a frame's budget),
// its progress and the radius under test shown each frame, its result
// plotted and said.
import { store } from './store.js';
import { $, button, canvasOf, context, on, progressOf, setStatus, showAlert } from './dom.js';
import { EXPERIMENT_GRATING, groups } from './words.js';
import { flush, readState } from './compute.js';
import { setParametersEnabled, showControls, showValue } from './control_values.js';
import { fieldWithDisc, modelPage, picture, picturesChanged, selectPage } from './views.js';
import { liveLater } from './live.js';

/** Run and Stop, once the controls are built. */
export function setupExperiment() {
  on(button('run'), 'click', () => runExperiment());
  on(button('stop'), 'click', () => store.api.experimentStop());
}

// The time the steps may take in one frame: the rest of the frame stays
// the browser's, so a click on Stop or a key is answered at once.
const FRAME_BUDGET_MS = 10;

// The run, a frame at a time: begins, then steps until the budget of the
// frame is spent; a Stop is taken by the next step, which ends the run.
/** @returns {Promise<number>} 0, or 1 when the run could not start or a step failed (message() says why) */
function runSteps() {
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
    /** @param {number} budget */
    const steps = (budget) => {
      const until = performance.now() + budget;
      let step = 1;
      while (step === 1) {
        step = attempt(() => api.experimentStep());
        if (step === 1 && performance.now() >= until) break;
      }
      if (step < 0) return;
      if (step !== 1) resolve(step === 0 ? 0 : 1);
      // A page in the background gets no frames; its run goes on between
      // other tasks.
      else if (budget === 0 || document.hidden) setTimeout(() => steps(FRAME_BUDGET_MS), 0);
      else requestAnimationFrame(() => steps(FRAME_BUDGET_MS));
    };
    // The first step at once, then the events already waiting (a timer,
    // a click on Stop) before any frame: a Stop asked for as the run starts
    // ends it after its first radius, however quick the run.
    steps(0);
  });
}

/** The averages by radius, once the run is over. @returns {Promise<number[]>} */
export async function runExperiment() {
  const experiment = store.experiment;
  if (experiment.running && experiment.promise) return experiment.promise;
  flush();
  if (store.state.values.StimulusType === 2) throw new Error(EXPERIMENT_GRATING);
  const stopPolling = begin();
  const t0 = performance.now();
  experiment.promise = (async () => {
    let failed = 1;
    try {
      failed = await runSteps();
    } finally {
      stopPolling();
      end();
    }
    experiment.ms = performance.now() - t0;
    return finish(failed);
  })();
  return experiment.promise;
}

// Locks every control but Stop and shows, each frame, the progress and the
// radius under test (on the stimulus view, the stimulus itself). Returns
// what ends the showing.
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
  let polling = true;
  const poll = () => {
    if (!polling || store.broken) return;
    progressOf('progress').value = api.experimentProgress();
    // The run's state, not kept: a restarted model gets the values from before the run.
    showValue(store.rows.RadiusOfStimulus, api.state());
    if (store.page === 2 && picture(1)) fieldWithDisc(context(canvasOf('view')), 250, 250, api.get('RadiusOfStimulus'));
    requestAnimationFrame(poll);
  };
  requestAnimationFrame(poll);
  return () => { polling = false; };
}

// The controls back as they were, whether the run ended, stopped or failed.
function end() {
  const run = button('run'), stop = button('stop');
  store.experiment.running = false;
  if (!store.broken) {
    store.api.set('ActivePage', store.page);
    // The stimulus picture of the last radius measured.
    if (store.page === 2) store.api.previewStimulus();
  }
  run.disabled = store.state.values.StimulusType === 2;
  stop.disabled = true;
  for (const g of groups) button('reset-' + g.section).disabled = false;
  setParametersEnabled(true);
  const focus = document.activeElement;
  if (!focus || focus === document.body || focus === run || focus === stop) run.focus();
}

// The result read from the model, plotted and said.
/** @param {number} failed */
function finish(failed) {
  const { api, experiment } = store;
  const state = readState();
  const n = Math.max(0, Math.floor(state.values.RadiusOfReceptiveField));
  experiment.points = Array.from(api.doubles(api.experimentResults(), api.experimentCount()));
  experiment.count = n;
  experiment.measured = api.experimentMeasured();
  progressOf('progress').value = 100;
  const measured = Math.min(experiment.measured, n);
  if (failed) showAlert('The experiment failed at radius ' + experiment.measured + ': ' + api.message());
  const said = api.words(failed ? 'experiment_failed' : measured < n ? 'experiment_stopped' : 'experiment_finished');
  // Shown beside Run, and said once by the status line.
  $('experiment-result').textContent = said;
  setStatus(said);
  picturesChanged();
  // The plot is drawn once, and the live response (the run centred the
  // stimulus) follows once the plot is on screen; a reader asking for it
  // sooner gets it computed then.
  showControls();
  selectPage(4);
  liveLater();
  // The result in view, wherever the page was scrolled to.
  $('view-panel').scrollIntoView({ block: 'nearest' });
  flush();
  return experiment.points.slice(0, n);
}
