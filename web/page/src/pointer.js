// Mouse, pen, touch and keys on the stimulus view: a drag that starts
// inside the spot (anywhere on a grating) moves it by the finger's way; the
// handle or the rim resizes it; two fingers pinch it larger or smaller; the
// arrow keys move it and + and − resize it.
import { store } from './store.js';
import { canvasOf, on } from './dom.js';
import { schedule } from './compute.js';
import { moveSlider } from './control_values.js';
import { live } from './live.js';
import { preview, stimulusGeometry } from './views.js';

/** @typedef {{ x: number, y: number }} Point */
/**
 * @typedef {{ mode: 'pinch', r0: number, spread0: number }
 *   | { mode: 'move' | 'handle' | 'rim', id: number, start: Point, x0: number, y0: number }} Drag
 */

export function setupPointer() {
  const canvas = canvasOf('view');
  /** @type {Map<number, Point>} */
  const pointers = new Map();
  /** @type {Drag | null} */
  let drag = null;
  /** @param {PointerEvent} e @returns {Point} */
  const modelPoint = (e) => {
    const rect = canvas.getBoundingClientRect();
    return { x: Math.floor((e.clientX - rect.left) * 500 / rect.width), y: Math.floor((e.clientY - rect.top) * 500 / rect.height) };
  };
  /** @param {PointerEvent} e @param {Point} pt @returns {'handle' | 'rim' | 'move' | null} */
  const zone = (e, pt) => {
    const g = stimulusGeometry();
    const d = Math.hypot(g.cx - pt.x, g.cy - pt.y);
    const rim = e.pointerType === 'mouse' ? 4 * g.perPixel : 10 * g.perPixel;
    if (Math.hypot(g.hx - pt.x, g.hy - pt.y) <= g.reach) return 'handle';
    if (Math.abs(d - g.r) <= rim && g.r > 2 * rim) return 'rim';
    if (d <= g.r || store.api.get('StimulusType') === 2) return 'move';
    if (Math.abs(d - g.r) <= rim) return 'rim';
    return null;
  };
  const spread = () => {
    const [a, b] = [...pointers.values()];
    return Math.hypot(a.x - b.x, a.y - b.y);
  };
  /** @param {Drag} drag */
  const apply = (drag) => {
    const g = stimulusGeometry();
    if (drag.mode === 'pinch') {
      if (pointers.size < 2) return;
      moveSlider('RadiusOfStimulus', Math.floor(drag.r0 * spread() / Math.max(1, drag.spread0)));
    } else {
      const pt = pointers.get(drag.id);
      if (!pt) return;
      if (drag.mode === 'move') {
        moveSlider('StimulusXOffset', Math.round(drag.x0 + pt.x - drag.start.x));
        moveSlider('StimulusYOffset', Math.round(drag.y0 - (pt.y - drag.start.y)));
      } else {
        const d = Math.hypot(g.cx - pt.x, g.cy - pt.y);
        moveSlider('RadiusOfStimulus', Math.floor(Math.max(0, drag.mode === 'handle' ? d - g.reach : d)));
      }
    }
    live();
    preview('RadiusOfStimulus');
  };
  on(canvas, 'pointerdown', (e) => {
    if (store.page !== 2 || store.experiment.running) return;
    const pt = modelPoint(e);
    pointers.set(e.pointerId, pt);
    canvas.setPointerCapture(e.pointerId);
    e.preventDefault();
    if (pointers.size === 2) {
      drag = { mode: 'pinch', r0: store.api.get('RadiusOfStimulus'), spread0: spread() };
      return;
    }
    if (drag) return;
    const mode = zone(e, pt);
    if (!mode) return;
    drag = { mode, id: e.pointerId, start: pt, x0: store.api.get('StimulusXOffset'), y0: store.api.get('StimulusYOffset') };
  });
  on(canvas, 'pointermove', (e) => {
    if (store.page !== 2) { canvas.style.cursor = ''; return; }
    const pt = modelPoint(e);
    if (pointers.has(e.pointerId)) pointers.set(e.pointerId, pt);
    if (drag) { apply(drag); return; }
    const mode = zone(e, pt);
    canvas.style.cursor = mode === 'move' ? 'move' : mode ? resizeCursor(pt) : 'default';
  });
  /** @param {PointerEvent} e */
  const end = (e) => {
    pointers.delete(e.pointerId);
    if (!drag) return;
    // A pinch ends with its first lifted finger; the other does not move it.
    if (drag.mode === 'pinch' || e.pointerId === drag.id || pointers.size === 0) {
      drag = null;
      schedule();
    }
  };
  on(canvas, 'pointerup', end);
  on(canvas, 'pointercancel', end);
  on(canvas, 'keydown', (e) => {
    if (store.page !== 2 || store.experiment.running) return;
    const step = e.shiftKey ? 10 : 1;
    /** @type {Record<string, [string, number]>} */
    const moves = { ArrowLeft: ['StimulusXOffset', -step], ArrowRight: ['StimulusXOffset', step],
      ArrowUp: ['StimulusYOffset', step], ArrowDown: ['StimulusYOffset', -step],
      '+': ['RadiusOfStimulus', step], '=': ['RadiusOfStimulus', step], '-': ['RadiusOfStimulus', -step] };
    const m = moves[e.key];
    if (!m) return;
    e.preventDefault();
    moveSlider(m[0], Math.floor(store.api.get(m[0])) + m[1]);
    live();
    preview(m[0]);
    schedule();
  });
  /** @param {Point} pt */
  function resizeCursor(pt) {
    const g = stimulusGeometry();
    const dx = g.cx - pt.x, dy = g.cy - pt.y;
    const a = dx !== 0 ? Math.atan(dy / dx) + Math.PI / 2 : Math.PI;
    if (a < Math.PI / 6 || a >= 5 * Math.PI / 6) return 'ns-resize';
    if (a < Math.PI / 3) return 'nesw-resize';
    if (a < 2 * Math.PI / 3) return 'ew-resize';
    return 'nwse-resize';
  }
}
