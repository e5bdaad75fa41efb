// The live response: the PSTH computed at every slider position, drags
// included, its average, the strip chart of that average over the last
// seconds and the sentence a screen reader hears once it has settled.
import { store } from './store.js';
import { $, canvasOf, fit, guarded } from './dom.js';
import { drawPSTH, drawStrip as plotStrip } from './plots.js';
import { BEGIN, END, fixed, rangeWords, describePSTH } from './words.js';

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
  $('average-caption').textContent = 'Average spike frequency over ' + rangeWords(values);
  $('live-desc').textContent = failed
    ? 'No PSTH: ' + api.liveMessage()
    : describePSTH(bins, count, values.TimeScale, api.liveOffTime());
  const now = performance.now() / 1000;
  const strip = store.strip;
  strip.push({ seconds: now, value: average, valid: Number.isFinite(average) });
  while (strip.length > 2 && strip[1].seconds < now - STRIP_SECONDS) strip.shift();
  drawStrip();
  // One sentence once the value has settled (no change for 600 ms, so at
  // most about twice a second), not at every step of a drag, and none when
  // it says the same again.
  clearTimeout(store.announceTimer);
  store.announceTimer = setTimeout(() => {
    const sentence = Number.isFinite(average)
      ? 'Average ' + shown + ' spikes per second.' : 'No average: the range is empty or the computation failed.';
    if ($('average-announce').textContent !== sentence) $('average-announce').textContent = sentence;
  }, 600);
  if (store.audio) api.listenUpdate();
  store.liveTimes.push(performance.now() - t0);
  if (store.liveTimes.length > 1000) store.liveTimes.shift();
}

export function drawStrip() {
  const canvas = canvasOf('strip');
  const ctx = fit(canvas);
  const strip = store.strip;
  plotStrip(ctx, canvas.clientWidth, canvas.clientHeight, strip, performance.now() / 1000, STRIP_SECONDS);
  const valid = strip.filter((p) => p.valid && p.seconds > performance.now() / 1000 - STRIP_SECONDS);
  if (valid.length) {
    const lo = Math.min(...valid.map((p) => p.value)), hi = Math.max(...valid.map((p) => p.value));
    $('strip-desc').textContent = 'Over the last 20 seconds the average went from ' + fixed(lo, 2) + ' to '
      + fixed(hi, 2) + ' spikes/s; now ' + fixed(strip[strip.length - 1].value, 2) + '.';
  } else {
    $('strip-desc').textContent = 'No average in the last 20 seconds.';
  }
}
