// What the page finds in the window: emscripten's factory from
// tessivo_core.js, the model index.html starts compiling early and how it
// makes one, and the scripting interface the page offers.
declare function createTessivo(): Promise<import('./core.js').TessivoModule>;
interface Window {
  /** A fresh model, from the module compiled as the page opened. */
  tessivoCreate: () => Promise<import('./core.js').TessivoModule>;
  tessivoStarting: Promise<import('./core.js').TessivoModule> | null;
  tessivo: ReturnType<typeof import('./scripting.js').scriptingInterface>;
  webkitAudioContext?: typeof AudioContext;
}
