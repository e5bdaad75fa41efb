// What the page finds in the window: emscripten's factory from
// tessivo_core.js, the model index.html starts compiling early, and the
// scripting interface the page offers.
declare function createTessivo(): Promise<import('./core.js').TessivoModule>;
interface Window {
  tessivoStarting: Promise<import('./core.js').TessivoModule> | null;
  tessivo: ReturnType<typeof import('./scripting.js').scriptingInterface>;
  webkitAudioContext?: typeof AudioContext;
}
