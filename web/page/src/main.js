// The page: builds every control from the model's own parameter table,
// keeps sliders, number fields and the model in step, draws the six views
// and the live response, and offers the scripting interface window.tessivo.
import { store } from './store.js';
import { $, canvasOf, context, on, showAlert } from './dom.js';
import { bindModel, commit, readState } from './compute.js';
import { buildControls } from './controls.js';
import { showControls } from './control_values.js';
import { setupExperiment } from './experiment.js';
import { drawView, picture, selectPage } from './views.js';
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

// Lets the browser show what is drawn: resolves after the frame that shows
// it (or after a tenth of a second where the page gets no frames, in the
// background).
const shown = () => new Promise((resolve) => {
  requestAnimationFrame(() => setTimeout(resolve, 0));
  setTimeout(resolve, 100);
});

async function start() {
  performance.mark('tessivo-script');
  // Started as the page was read (see index.html), so usually ready now.
  const module = await (window.tessivoStarting || window.tessivoCreate());
  window.tessivoStarting = null;
  performance.mark('tessivo-module');
  store.api = bindModel(module);
  // The receptive field is on screen first, before anything else is asked
  // of the model: the parameter table, the controls, the other views, the
  // live response and the tuning view follow once the browser has shown it.
  store.api.computeField();
  context(canvasOf('view')).putImageData(picture(1), 0, 0);
  performance.mark('tessivo-first-view');
  await shown();
  performance.mark('tessivo-first-paint');
  store.table = store.api.parameters();
  readState();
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
