// How fast the page is, printed (a benchmark, not a test): the first view
// after opening, the experiment in the page against the native build in
// the same run, from Run to the plotted result on each view (drawn, and on
// screen: the first frame after), and with the processor slowed 4 times as
// on a budget phone the same and the longest pause (the longest gap between
// two frames from Run until the controls are back); the tuning view's
// 60-point curve recomputed after a parameter change (from the change to the
// complete curve, and the time spent computing it), and while a slider is
// dragged with the view open, the live updates and the complete curves a
// second.
//
//   node page_bench.mjs BUILD/browser/tessivo.html REFERENCE_PROGRAM CHROMIUM [OPENINGS]
import { execFileSync } from 'node:child_process';
import { availableParallelism, loadavg } from 'node:os';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [htmlPath, referencePath, chromiumPath, openings = '7'] = process.argv.slice(2);
if (!htmlPath || !referencePath || !chromiumPath) {
  console.error('usage: node page_bench.mjs TESSIVO_HTML REFERENCE_PROGRAM CHROMIUM [OPENINGS]');
  process.exit(2);
}
const require = createRequire(import.meta.url);
const puppeteer = require(join(resolve(import.meta.dirname, '../node_modules'), 'puppeteer-core'));
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const ms = (x) => x.toFixed(1);
const nativeMs = () => JSON.parse(execFileSync(referencePath, ['--time-experiment']).toString()).experimentMs;

const url = pathToFileURL(resolve(htmlPath)).href;
const browser = await puppeteer.launch({
  executablePath: chromiumPath,
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
});

async function open() {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(url, { waitUntil: 'load' });
  await page.evaluate(() => window.tessivo.ready);
  return page;
}

// The experiment from Run to the plotted result, on a view: `drawn` when the
// plot is drawn into its canvas (the page's mark), `shown` at the first frame
// begun after that (the frame that puts it on screen), `done` when the run's
// promise is kept (the controls given back); and the longest gap between
// frames from Run to the frame after that.
const runOn = (page, view) => page.evaluate(async (v) => {
  window.tessivo.view(v);
  await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
  performance.clearMarks('tessivo-experiment-plotted');
  const frames = [];
  let watching = true;
  const watch = () => {
    frames.push(performance.now());
    if (watching) requestAnimationFrame(watch);
  };
  const t0 = performance.now();
  requestAnimationFrame(watch);
  await window.tessivo.runExperiment();
  const done = performance.now() - t0;
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  watching = false;
  // A page without the mark draws its plot as the promise is kept.
  const mark = performance.getEntriesByName('tessivo-experiment-plotted').at(-1);
  const drawnAt = mark ? mark.startTime : t0 + done;
  const drawn = drawnAt - t0;
  const shown = (frames.find((f) => f > drawnAt) ?? NaN) - t0;
  let longest = 0;
  let last = t0;
  for (const f of frames) { longest = Math.max(longest, f - last); last = f; }
  return { drawn, shown, done, longest, inModel: window.tessivo.experimentMilliseconds() };
}, view);
const viewNames = ['receptive field', 'stimulus', 'PSTH', 'experiment'];

// Timings on a busy machine are longer and vary: said with them.
const load = () => `load average ${loadavg()[0].toFixed(1)} on ${availableParallelism()} processors`;
console.log(`page benchmark, ${load()}`);

try {
  // Opening: each time a fresh tab.
  const starts = [];
  for (let i = 0; i < Number(openings); ++i) {
    const page = await open();
    starts.push(await page.evaluate(() => {
      const at = (n) => { const e = performance.getEntriesByName(n)[0]; return e ? e.startTime : NaN; };
      const nav = performance.getEntriesByType('navigation')[0];
      return { read: nav.responseEnd, script: at('tessivo-script'), module: at('tessivo-module'), view: at('tessivo-first-view'),
        painted: at('tessivo-first-paint') };
    }));
    await page.close();
  }
  const m = (k) => median(starts.map((s) => s[k]));
  const firstView = median(starts.map((s) => s.view - s.read));
  console.log(`first view: drawn ${ms(firstView)} ms after the file was read (median of ${starts.length} openings; goal 300 ms)`);
  console.log(`  file read at ${ms(m('read'))} ms, scripts run at ${ms(m('script'))} ms, model ready at ${ms(m('module'))} ms, `
    + `first view drawn at ${ms(m('view'))} ms` + (Number.isFinite(m('painted')) ? `, the frame after it at ${ms(m('painted'))} ms` : '')
    + ' (from the start of the navigation)');

  const page = await open();
  const native = nativeMs();
  const inPage = [];
  for (let i = 0; i < 5; ++i) inPage.push((await runOn(page, 1)).inModel);
  const row = [];
  for (const v of [1, 2, 3, 4]) {
    const runs = [];
    for (let i = 0; i < 5; ++i) runs.push(await runOn(page, v));
    row.push(runs);
  }
  const native2 = nativeMs();
  // Against the quicker of the two native times: the stricter ratio.
  const nativeLeast = Math.min(native, native2);
  console.log(`native experiment (median of 5, before / after the page's runs): ${ms(native)} / ${ms(native2)} ms; `
    + `in the page, from Run to its last step (median of 5): ${ms(median(inPage))} ms (ratio ${(median(inPage) / nativeLeast).toFixed(2)})`);
  console.log(`from Run to the plotted result (median of 5 a view; ratio to ${ms(nativeLeast)} ms native; goal 2):`);
  row.forEach((runs, i) => {
    const at = (k) => median(runs.map((r) => r[k]));
    console.log(`  view ${i + 1} (${viewNames[i]}): on screen ${ms(at('shown'))} ms (ratio ${(at('shown') / nativeLeast).toFixed(2)}), `
      + `drawn ${ms(at('drawn'))} ms (ratio ${(at('drawn') / nativeLeast).toFixed(2)}), controls back ${ms(at('done'))} ms`);
  });

  // The tuning view: a curve of 60 points, recomputed after each change.
  for (const [name, to, step] of [['size', 59, 1], ['orientation', 177, 3]]) {
    const times = await page.evaluate(async (n, last, by) => {
      const t = window.tessivo;
      const frame = () => new Promise((done) => requestAnimationFrame(done));
      const field = (id, v) => { const f = document.getElementById(id); f.value = String(v); f.dispatchEvent(new Event('change')); };
      t.view(5);
      field('tuning-choice', n);
      field('tuning-from', 0);
      field('tuning-to', last);
      field('tuning-step', by);
      const complete = async (count) => { while (t.tuningMilliseconds().length <= count) await frame(); };
      await complete(0);
      const results = [];
      for (let i = 0; i < 9; ++i) {
        const before = t.tuningMilliseconds().length;
        for (let k = 0; k < 3; ++k) await frame();
        t.set('DistanceToSoma', i % 2 ? 18 : 22);
        await complete(before);
        results.push(t.tuningMilliseconds().at(-1));
      }
      t.set('DistanceToSoma', 18);
      return results;
    }, name, to, step);
    console.log(`tuning view, ${name} curve of 60 points after a parameter change (median of ${times.length}): `
      + `${ms(median(times.map((x) => x.wall)))} ms to the complete curve, ${ms(median(times.map((x) => x.computing)))} ms computing it`);
  }
  const drag = await page.evaluate(async () => {
    const t = window.tessivo;
    const slider = document.getElementById('p-DistanceToSoma');
    const curves = t.tuningMilliseconds().length;
    const t0 = performance.now();
    let frames = 0;
    while (performance.now() - t0 < 3000) {
      await new Promise((done) => requestAnimationFrame(done));
      slider.value = String(10 + (frames % 20));
      slider.dispatchEvent(new Event('input'));
      ++frames;
    }
    const seconds = (performance.now() - t0) / 1000;
    slider.dispatchEvent(new Event('change'));
    return { updates: frames / seconds, curves: (t.tuningMilliseconds().length - curves) / seconds };
  });
  console.log(`tuning view open while a slider is dragged: ${drag.updates.toFixed(1)} live updates a second, `
    + `${drag.curves.toFixed(1)} complete curves a second`);

  // A budget phone: the processor 4 times slower.
  const session = await page.createCDPSession();
  await session.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  const slow = [];
  for (const v of [1, 2, 3, 4]) {
    const runs = [];
    for (let i = 0; i < 3; ++i) runs.push(await runOn(page, v));
    slow.push(runs);
  }
  await session.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  console.log('processor slowed 4x (3 runs a view; goals: the run 1 s, no pause over 100 ms):');
  slow.forEach((runs, i) => {
    console.log(`  view ${i + 1} (${viewNames[i]}): Run to plot on screen ${ms(median(runs.map((r) => r.shown)))} ms (median), `
      + `controls back ${ms(median(runs.map((r) => r.done)))} ms; longest pause between frames ${ms(Math.max(...runs.map((r) => r.longest)))} ms (of all 3)`);
  });
  console.log(`done, ${load()}`);
} finally {
  await browser.close();
}
