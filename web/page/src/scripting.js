// window.tessivo: for teachers preparing demonstrations, and for the
// tests. Setting a value returns at once; the computation follows within
// a frame, and every reader brings it up to date first.
import { store } from './store.js';
import { BEGIN, END, described, text } from './words.js';
import { flush, readState, schedule } from './compute.js';
import { paramOf, setAsTyped, showChoices } from './control_values.js';
import { selectPage } from './views.js';
import { runExperiment } from './experiment.js';
import { loadContent, linkNow } from './files.js';
import { scriptCurve } from './tuning.js';
import { lessonTitles } from './lessons.js';

// The values a script may give a parameter: the range of the model's
// table (the averaging range's ends up to the switch-off bin found last),
// whole numbers where the parameter is one.
/** @param {unknown} name @param {unknown} value */
function checkedParameter(name, value) {
  const p = paramOf(name);
  if (!p) throw new Error('Unknown parameter ' + described(name));
  const integer = p.integer ? 'a whole number' : 'a number';
  if (typeof value !== 'number') throw new Error(p.key + ' takes ' + integer + ', not ' + described(value));
  if (!Number.isFinite(value)) throw new Error(p.key + ' takes a finite number, not ' + String(value));
  if (store.experiment.running && p.key !== 'ActivePage') {
    throw new Error(p.key + ' cannot be set while the experiment runs; call tessivo.stopExperiment() first.');
  }
  let lo = p.minimum, hi = p.maximum === null ? Infinity : p.maximum;
  if (p.key === BEGIN || p.key === END) {
    flush();
    lo = 0;
    hi = Math.max(0, store.state.readouts.StimulusOffBin);
  }
  if (value < lo || value > hi || (p.integer && !Number.isInteger(value))) {
    throw new Error(p.key + ' takes ' + integer + ' from ' + text(lo) + (hi === Infinity ? ' or more' : ' to ' + text(hi))
      + ', not ' + text(value));
  }
  return { p, value };
}

/** @param {Promise<void>} ready */
export function scriptingInterface(ready) {
  return {
    ready,
    /** @param {string} name @param {number} value */
    set(name, value) {
      const { p } = checkedParameter(name, value);
      if (p.key === 'ActivePage') { selectPage(value); return store.page; }
      const v = setAsTyped(p.key, value);
      if (p.key === 'StimulusType' || p.key === 'InvertedStimulus') showChoices();
      schedule();
      return v;
    },
    /** @param {string} name */
    get(name) {
      const p = paramOf(name);
      if (!p) throw new Error('Unknown parameter ' + described(name));
      flush();
      return p.key === 'ActivePage' ? store.page : store.api.get(p.key);
    },
    parameters: () => store.table.map((p) => ({ ...p })),
    psth: () => { flush(); return Array.from(store.api.doubles(store.api.psth(), store.api.psthLength())); },
    readouts: () => { flush(); return { ...readState().readouts }; },
    average: () => { flush(); return store.api.liveAverage(); },
    /** @param {unknown} content */
    load: (content) => {
      if (typeof content !== 'string') throw new Error('load takes the text of a parameter file, not ' + described(content));
      if (store.experiment.running) throw new Error('A file cannot be loaded while the experiment runs; call tessivo.stopExperiment() first.');
      return loadContent(content);
    },
    save: () => { flush(); return store.api.save(); },
    runExperiment: () => runExperiment(),
    link: () => linkNow(),
    stopExperiment: () => store.api.experimentStop(),
    /** @param {number} [n] 1 to 4 as ActivePage, 5: the tuning curves, 6: the lessons */
    view: (n) => {
      if (n !== undefined && n !== 5 && n !== 6) checkedParameter('ActivePage', n);
      if (n !== undefined) selectPage(n);
      return store.page;
    },
    /**
     * The tuning curve of `name` (size, stripe_width, orientation,
     * x_position, y_position or a parameter's key) over from, from + step,
     * ... to, for the values now: a promise of [{ value, average }], the
     * average null where a point has none.
     * @param {unknown} name @param {unknown} from @param {unknown} to @param {unknown} step
     */
    tuning: (name, from, to, step) => {
      if (typeof name !== 'string') return Promise.reject(new Error('tuning takes the name of what to vary, not ' + described(name)));
      for (const [what, v] of /** @type {Array<[string, unknown]>} */ ([['from', from], ['to', to], ['step', step]])) {
        if (typeof v !== 'number' || !Number.isFinite(v)) return Promise.reject(new Error('tuning takes a finite number as ' + what + ', not ' + described(v)));
      }
      if (store.experiment.running) return Promise.reject(new Error('A tuning curve cannot be computed while the experiment runs.'));
      return scriptCurve(name, /** @type {number} */ (from), /** @type {number} */ (to), /** @type {number} */ (step), flush);
    },
    /** The built-in lessons' titles, in the order the lessons view lists them. */
    lessons: () => lessonTitles(),
    liveUpdateTimes: () => store.liveTimes.slice(),
    experimentMilliseconds: () => store.experiment.ms,
    /** The view's last curves: from their start to complete, on the clock and computing. */
    tuningMilliseconds: () => store.tuning.times.map((t) => ({ ...t })),
  };
}
