// "Listen": the live response's spike train as clicks, rendered by the
// model at the sound card's rate.
import { store } from './store.js';
import { $, input, on } from './dom.js';

export function setupListen() {
  const box = input('listen');
  on(box, 'change', () => {
    if (box.checked) {
      try {
        const Context = window.AudioContext || /** @type {any} */ (window).webkitAudioContext;
        if (!Context) throw new Error('This browser has no Web Audio.');
        const api = store.api;
        const rate = api.listenRate();
        const ctx = new Context({ sampleRate: rate });
        const node = ctx.createScriptProcessor(2048, 0, 1);
        const seed = Math.max(0, Math.floor(Number(input('seed').value) || 0));
        api.listenStart(seed);
        node.onaudioprocess = (/** @type {AudioProcessingEvent} */ e) => {
          const out = e.outputBuffer.getChannelData(0);
          const ptr = store.api.listenRender(out.length);
          const s = store.api.samples(ptr, out.length);
          for (let i = 0; i < out.length; ++i) out[i] = s[i] / 32768;
        };
        node.connect(ctx.destination);
        store.audio = { ctx, node };
        $('listen-status').textContent = 'Playing the spike train (seed ' + seed + ').';
      } catch (err) {
        box.checked = false;
        $('listen-status').textContent = 'Cannot play sound: ' + (err instanceof Error ? err.message : String(err));
      }
    } else if (store.audio) {
      store.audio.node.disconnect();
      store.audio.ctx.close();
      store.audio = null;
      $('listen-status').textContent = '';
    }
  });
}
