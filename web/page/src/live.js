// The live response: the PSTH computed at every slider position, drags
// included, its average, the strip chart of that average over the last
// seconds and the sentence a screen reader hears once it has settled.
import { store } from './store.js';
import { $, canvasOf, fit, guarded } from './dom.js';
import { drawPSTH, drawStrip as plotStrip } from './plots.js';
import { BEGIN, END, fixed } from './words.js';

const STRIP_SECONDS = 20;

// The live response after the frame that is being drawn.
export function liveLater() {
  store.pending.live = true;
  const run = guarded(() => { if (store.pending.live && !store.broken && !store.experiment.running) live(); });
  requestAnimationFrame(() => setTimeout(run, 0));
}

export function live() {
  const { api, state } = store;
  store.pending.live = false;
  const t0 = performance.now();
  const failed = api.liveCompute();
  const count = failed ? 0 : api.liveBinCount();
  const bins = api.doubles(api.livePsth(), Math.max(count, 1));
  const values = state.values;
  const average = failed ? NaN : api.liveAverage();
  const canvas = canvasOf('live-psth');
  const ctx = fit(canvas);
  drawPSTH(ctx, canvas.clientWidth, canvas.clientHeight, {
    bins, count, timeScale: values.TimeScale, offTime: api.liveOffTime(),
    begin: values[BEGIN], end: values[END], error: failed ? api.liveMessage() : '',
  });
  const shown = Number.isFinite(average) ? fixed(average, 2) : '–';
  $('average').textContent = shown;
  // The window's caption; its unit is shown beside the number.
  $('average-caption').textContent = failed ? 'Average spike frequency: no response, ' + api.liveMessage()
    : 'Average spike frequency over ' + api.words('averaging_range');
  $('live-desc').textContent = api.words('live_psth');
  const now = performance.now() / 1000;
  const strip = store.strip;
  strip.push({ seconds: now, value: average, valid: Number.isFinite(average) });
  while (strip.length > 2 && strip[1].seconds < now - STRIP_SECONDS) strip.shift();
  drawStrip();
  // One sentence once the value has settled (no change for 600 ms, so at
  // most about twice a second), not at every step of a drag, and none when
  // it says the same again.
  clearTimeout(store.announceTimer);
  const sentence = api.words('live_average');
  store.announceTimer = setTimeout(() => {
    if ($('average-announce').textContent !== sentence) $('average-announce').textContent = sentence;
  }, 600);
  if (store.audio) api.listenUpdate();
  store.liveTimes.push(performance.now() - t0);
  if (store.liveTimes.length > 1000) store.liveTimes.shift();
}

export function drawStrip() {
  // A run's frames are its own; the strip catches up after it.
  if (store.experiment.running) return;
  const canvas = canvasOf('strip');
  const ctx = fit(canvas);
  const strip = store.strip;
  plotStrip(ctx, canvas.clientWidth, canvas.clientHeight, strip, performance.now() / 1000, STRIP_SECONDS);
  if (store.broken || !store.api) return;
  const words = store.api.stripWords(strip, performance.now() / 1000, STRIP_SECONDS);
  if ($('strip-desc').textContent !== words) $('strip-desc').textContent = words;
}
