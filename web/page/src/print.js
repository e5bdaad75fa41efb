// Printing: the four views side by side above the parameters, on one page.
import { store } from './store.js';
import { $, context } from './dom.js';
import { drawPSTH, drawExperiment } from './plots.js';
import { BEGIN, END, pageNames } from './words.js';
import { flush } from './compute.js';
import { picture } from './views.js';

export function preparePrint() {
  flush();
  const { state, experiment } = store;
  const host = $('print-views');
  host.textContent = '';
  for (let n = 1; n <= 4; ++n) {
    const canvas = document.createElement('canvas');
    canvas.width = 500;
    canvas.height = 500;
    const ctx = context(canvas);
    if (n <= 2) ctx.putImageData(n === 1 ? picture(1) : picture(2), 0, 0);
    else if (n === 3) {
      drawPSTH(ctx, 500, 500, { bins: store.api.doubles(store.api.psth(), 1024), count: state.computed ? state.readouts.ComputedBinCount : 0,
        timeScale: state.values.TimeScale, offTime: state.readouts.StimulusOffTime, begin: state.values[BEGIN], end: state.values[END], error: '' });
    } else {
      drawExperiment(ctx, 500, 500, experiment.points, experiment.count, Math.min(experiment.count, experiment.measured));
    }
    const img = document.createElement('img');
    img.src = canvas.toDataURL('image/png');
    img.alt = pageNames[n] + ' view';
    host.append(img);
  }
}
