// The page's elements by id, messages on the page, and handlers whose
// errors become a message instead of an uncaught error.
import { store } from './store.js';

/** @param {string} id */
export const $ = (id) => /** @type {HTMLElement} */ (document.getElementById(id));
/** @param {string} id */
export const input = (id) => /** @type {HTMLInputElement} */ (document.getElementById(id));
/** @param {string} id */
export const button = (id) => /** @type {HTMLButtonElement} */ (document.getElementById(id));
/** @param {string} id */
export const canvasOf = (id) => /** @type {HTMLCanvasElement} */ (document.getElementById(id));
/** @param {string} id */
export const progressOf = (id) => /** @type {HTMLProgressElement} */ (document.getElementById(id));

/** @param {unknown} err */
const messageOf = (err) => (err instanceof Error && err.message ? err.message : String(err));

/** @param {unknown} message @param {'page' | 'model'} [from] */
export function showAlert(message, from = 'page') {
  $('alert-text').textContent = String(message).replace(/\r\n/g, ' ');
  $('alert').hidden = false;
  store.alertFrom = from;
}
export function hideAlert() {
  $('alert').hidden = true;
  store.alertFrom = '';
}
/** @param {string} message */
export function setStatus(message) { $('status').textContent = message; }

// Handlers of the page's controls: an error becomes a message on the
// page, never an uncaught error.
/**
 * @template {any[]} A
 * @param {(...args: A) => any} fn
 * @returns {(...args: A) => any}
 */
export function guarded(fn) {
  return (...args) => {
    try {
      const result = fn(...args);
      if (result && typeof result.catch === 'function') result.catch((/** @type {unknown} */ err) => showAlert(messageOf(err)));
      return result;
    } catch (err) {
      showAlert(messageOf(err));
      return undefined;
    }
  };
}

/**
 * @template {keyof HTMLElementEventMap | keyof WindowEventMap} K
 * @param {EventTarget} target
 * @param {K} type
 * @param {(e: K extends keyof HTMLElementEventMap ? HTMLElementEventMap[K] : Event) => any} fn
 */
export const on = (target, type, fn) => target.addEventListener(type, /** @type {EventListener} */ (guarded(fn)));

// A canvas drawn at the screen's resolution, in CSS pixels; given its size
// on the page, it does not ask the browser to lay the page out for it.
/** @param {HTMLCanvasElement} canvas @param {{ width: number, height: number } | null} [size] its size on the page, when known */
export function fit(canvas, size = null) {
  const ratio = window.devicePixelRatio || 1;
  const w = Math.max(1, Math.round((size ? size.width : canvas.clientWidth) * ratio));
  const h = Math.max(1, Math.round((size ? size.height : canvas.clientHeight) * ratio));
  if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
  const ctx = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d'));
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  return ctx;
}

/** @param {HTMLCanvasElement} canvas */
export const context = (canvas) => /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d'));
