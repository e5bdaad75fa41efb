// The page: builds every control from the model's own parameter table,
// keeps sliders, number fields and the model in step, draws the six views
// and the live response, and offers the scripting interface window.tessivo.
import { store } from './store.js';
import { $, on, showAlert } from './dom.js';
import { bindModel, commit, readState } from './compute.js';
import { buildControls } from './controls.js';
import { showControls } from './control_values.js';
import { setupExperiment } from './experiment.js';
import { drawView, picturesChanged, selectPage } from './views.js';
import { preparePrint } from './print.js';
import { drawStrip, live } from './live.js';
import { setupPointer } from './pointer.js';
import { applyLink, setupFiles } from './files.js';
import { setupListen } from './sound.js';
import { scriptingInterface } from './scripting.js';
import { buildTuning, showHeld } from './tuning.js';
import { buildLessons } from './lessons.js';
import { VIEW_COUNT } from './words.js';

const reducedMotion = window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches;

function setupTabs() {
  const n = VIEW_COUNT;
  for (let i = 1; i <= n; ++i) {
    const tab = $('tab-' + i);
    on(tab, 'click', () => selectPage(i));
    on(tab, 'keydown', (e) => {
      const next = /** @type {Record<string, number>} */ ({ ArrowRight: i % n + 1, ArrowLeft: (i + n - 2) % n + 1, Home: 1, End: n })[e.key];
      if (next) { e.preventDefault(); selectPage(next, true); }
    });
  }
}

async function start() {
  performance.mark('tessivo-script');
  // Started as the page was read (see index.html), so usually ready now.
  const module = await (window.tessivoStarting || createTessivo());
  window.tessivoStarting = null;
  performance.mark('tessivo-module');
  store.api = bindModel(module);
  store.table = store.api.parameters();
  // The receptive field is on screen first, before the controls are
  // built; the rest follows once the browser has shown it.
  store.api.computeField();
  picturesChanged();
  readState();
  selectPage(1);
  performance.mark('tessivo-first-view');
  // The controls are built after the frame that shows the view (or after
  // a tenth of a second where the page gets no frames, in the background).
  await new Promise((resolve) => {
    const next = () => setTimeout(resolve, 0);
    requestAnimationFrame(next);
    setTimeout(resolve, 100);
  });
  performance.mark('tessivo-first-paint');
  buildControls();
  buildTuning();
  showHeld();
  buildLessons();
  setupExperiment();
  setupTabs();
  setupPointer();
  setupFiles();
  setupListen();
  showControls();
  selectPage(1);
  commit();
  applyLink();
  setInterval(drawStrip, reducedMotion ? 1000 : 250);
  on(window, 'resize', () => { live(); if (store.page > 2) drawView(); });
  on(window, 'hashchange', () => applyLink());
  on(window, 'beforeprint', () => preparePrint());
}

const ready = start().catch((err) => {
  showAlert('Tessivo could not start: ' + err.message);
  throw err;
});

window.tessivo = scriptingInterface(ready);
