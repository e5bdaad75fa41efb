// The browser build gives the desktop's numbers: node runs the compiled
// module on the table of cases that the native reference program runs and
// prints, and every PSTH bin, readout, live average and experiment point
// must agree within 1e-12 relative, every receptive-field and stimulus
// image byte for byte, and the spike train and saved text exactly.
//
//   node equality.test.mjs BUILD/browser/tessivo_core.js BUILD/.../tessivo_web_reference
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { fnv64, sameNumber } from './compare.mjs';

const [modulePath, referencePath] = process.argv.slice(2);
if (!modulePath || !referencePath) {
  console.error('usage: node equality.test.mjs MODULE_JS REFERENCE_PROGRAM');
  process.exit(2);
}

const reference = JSON.parse(execFileSync(referencePath, { maxBuffer: 1 << 28 }).toString());
const createTessivo = createRequire(import.meta.url)(resolve(modulePath));
const M = await createTessivo();
const c = (name, ret, args = []) => M.cwrap(name, ret, args);
const api = {
  reset: c('tessivo_reset', 'number', ['string']),
  set: c('tessivo_set', 'number', ['string', 'number']),
  compute: c('tessivo_compute', 'number'),
  message: c('tessivo_message', 'string'),
  state: c('tessivo_state', 'string'),
  psth: c('tessivo_psth', 'number'),
  psthLength: c('tessivo_psth_length', 'number'),
  image: c('tessivo_image', 'number', ['number']),
  liveCompute: c('tessivo_live_compute', 'number'),
  liveMessage: c('tessivo_live_message', 'string'),
  liveAverage: c('tessivo_live_average', 'number'),
  livePsth: c('tessivo_live_psth', 'number'),
  liveBinCount: c('tessivo_live_bin_count', 'number'),
  experimentResults: c('tessivo_experiment_results', 'number'),
  experimentCount: c('tessivo_experiment_count', 'number'),
  listenStart: c('tessivo_listen_start', null, ['number']),
  listenRender: c('tessivo_listen_render', 'number', ['number']),
  listenRate: c('tessivo_listen_sample_rate', 'number'),
  save: c('tessivo_save', 'string'),
  load: c('tessivo_load', 'number', ['string']),
  experimentRun: c('tessivo_experiment_run', 'number'),
};
const doubles = (ptr, n) => Array.from(new Float64Array(M.HEAPF64.buffer, ptr, n));
const groups = ['ReceptiveField', 'Stimulus', 'PSTH', 'CircularStimulusExperiment'];

const failures = [];
let compared = 0;
function expectNumbers(where, got, want) {
  if (got.length !== want.length) {
    failures.push(`${where}: ${got.length} values, the desktop has ${want.length}`);
    return;
  }
  for (let i = 0; i < want.length; ++i) {
    ++compared;
    if (!sameNumber(got[i], want[i])) {
      failures.push(`${where}[${i}]: ${got[i]}, the desktop has ${want[i]}`);
      return;
    }
  }
}
function expectSame(where, got, want) {
  ++compared;
  if (JSON.stringify(got) !== JSON.stringify(want)) failures.push(`${where}: ${JSON.stringify(got)}, the desktop has ${JSON.stringify(want)}`);
}

const imageBytes = 500 * 500 * 4;
const started = performance.now();
for (const k of reference.cases) {
  for (const g of groups) api.reset(g);
  for (const [key, value] of k.settings) api.set(key, value);
  const failed = api.compute();
  expectSame(`${k.name}: failed`, failed, k.failed);
  expectSame(`${k.name}: message`, api.message(), k.message);
  const state = JSON.parse(api.state());
  for (const [key, value] of Object.entries(k.state.readouts)) {
    if (typeof value === 'number') expectNumbers(`${k.name}: ${key}`, [state.readouts[key]], [value]);
    else expectSame(`${k.name}: ${key}`, state.readouts[key], value);
  }
  expectNumbers(`${k.name}: parameters`, Object.values(state.values), Object.values(k.state.values));
  expectNumbers(`${k.name}: PSTH`, doubles(api.psth(), api.psthLength()), k.psth);
  for (const [which, name] of [[1, 'receptiveField'], [2, 'stimulus']]) {
    const ptr = api.image(which);
    expectSame(`${k.name}: ${name} image`, fnv64(M.HEAPU8.subarray(ptr, ptr + imageBytes)), k[name]);
  }
  const liveFailed = api.liveCompute();
  expectSame(`${k.name}: live failed`, liveFailed, k.live.failed);
  expectSame(`${k.name}: live message`, api.liveMessage(), k.live.message);
  expectNumbers(`${k.name}: live average`, [api.liveAverage()], [k.live.average ?? NaN]);
  expectNumbers(`${k.name}: live bins`, doubles(api.livePsth(), api.liveBinCount()), k.live.bins);
  if (k.experiment) {
    const experimentFailed = api.experimentRun();
    expectSame(`${k.name}: experiment failed`, experimentFailed, k.experimentFailed);
    expectSame(`${k.name}: experiment message`, api.message(), k.experimentMessage);
    expectNumbers(`${k.name}: experiment points`, doubles(api.experimentResults(), api.experimentCount()), k.points);
  }
}
// Parameter files loaded onto the start-up state: the desktop's one
// parameter application, step for step.
for (const l of reference.loads) {
  for (const g of groups) api.reset(g);
  api.compute();
  const where = `load ${JSON.stringify(l.text.split('\n').slice(0, 2).join(' '))}`;
  expectSame(`${where}: refused`, api.load(l.text), l.refused);
  expectSame(`${where}: message`, api.message(), l.message);
  const state = JSON.parse(api.state());
  expectNumbers(`${where}: parameters`, Object.values(state.values), Object.values(l.state.values));
  expectNumbers(`${where}: PSTH`, doubles(api.psth(), api.psthLength()), l.psth);
  const ptr = api.image(2);
  expectSame(`${where}: stimulus image`, fnv64(M.HEAPU8.subarray(ptr, ptr + imageBytes)), l.stimulus);
}
for (const g of groups) api.reset(g);
api.compute();
api.liveCompute();
api.listenStart(reference.spikes.seed);
const ptr = api.listenRender(reference.spikes.samples);
expectSame('spike train samples', fnv64(M.HEAPU8.subarray(ptr, ptr + 2 * reference.spikes.samples)), reference.spikes.hash);
expectSame('saved parameter text', api.save(), reference.save);

console.log(`${reference.cases.length} cases, ${reference.loads.length} loads, ${compared} comparisons in ${(performance.now() - started).toFixed(0)} ms`);
if (failures.length) {
  console.error(`${failures.length} differences from the desktop build:\n  ` + failures.slice(0, 40).join('\n  '));
  process.exit(1);
}
console.log('The browser build gives the desktop build\'s numbers and pictures.');
