// When the model computes: changes are gathered and computed once per
// frame; the state read back after every computation; and a failure inside
// the model answered by a fresh model with the values it had.
import { bind } from './core.js';
import { store } from './store.js';
import { showAlert, hideAlert, guarded, setStatus } from './dom.js';
import { readState, showControls } from './control_values.js';
import { drawView, modelPage, picturesChanged } from './views.js';
import { live } from './live.js';

export { readState };

/** The bindings of a model, failures leading to its restart. @param {import('./core.js').TessivoModule} module */
export const bindModel = (module) => bind(module, () => store.broken, modelFailed);

// A failure inside the model (a trap, memory) leaves its memory in no
// known state: the page says so, starts a fresh model and gives it the
// values it had before the failing call, so nothing the user set is lost.
/** @param {unknown} err */
function modelFailed(err) {
  if (store.broken) return new Error('The model failed and is being restarted.');
  store.broken = true;
  const why = err instanceof Error && err.message ? err.message : String(err);
  const values = store.lastValues;
  setTimeout(() => recover(values), 0);
  return new Error('The model failed (' + why + '); it is restarted with the values it had.');
}

/** @param {Record<string, number> | null} values */
async function recover(values) {
  try {
    store.api = bindModel(await window.tessivoCreate());
    store.broken = false;
    for (const p of store.table) {
      if (values && Number.isFinite(values[p.key])) store.api.set(p.key, values[p.key]);
    }
    store.api.set('ActivePage', modelPage(store.page));
    commit();
    showAlert('The model failed and was restarted; every value is as it was before.');
  } catch (err) {
    showAlert('The model could not be restarted (' + (err instanceof Error ? err.message : String(err)) + '); please reload the page.');
  }
}

// Changes are computed once per frame, all those made since the last one
// together: a script's set() or a slider's release returns at once.
export function schedule() {
  const pending = store.pending;
  pending.compute = true;
  if (pending.frame) return;
  pending.frame = true;
  const run = () => {
    if (!pending.frame) return;
    pending.frame = false;
    guarded(flush)();
  };
  requestAnimationFrame(run);
  // A page in the background gets no frames; its readers still flush.
  setTimeout(run, 100);
}

/** Brings the model up to date: what a reader calls before it reads. */
export function flush() {
  const pending = store.pending;
  if (pending.live && !store.broken && !store.experiment.running && !pending.compute) live();
  if (!pending.compute || store.broken || store.experiment.running) return;
  pending.compute = false;
  commit();
}

export function commit() {
  const failed = store.api.compute();
  const message = store.api.message();
  readState();
  // A notice of the last computation goes as soon as one says nothing.
  if (failed || message) showAlert(message, 'model');
  else if (store.alertFrom === 'model') hideAlert();
  if (!failed) {
    // The computation painted the stimulus picture too.
    store.pending.stimulus = false;
    picturesChanged();
  }
  refresh();
  live();
  if (store.pending.reset) {
    setStatus(store.api.words('reset_' + store.pending.reset));
    store.pending.reset = '';
  }
}

export function refresh() {
  readState();
  showControls();
  drawView();
}
