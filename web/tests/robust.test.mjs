// The page against bad input, in Debian's chromium, headless: a table of
// values its scripting interface must refuse (each with an Error naming the
// parameter, nothing changed), changes asked for during a run, files that
// hold values that do not read (named, as the command line's --params
// names them), a NUL byte inside a file, texts at the size limit and one
// byte past it followed by a full use of the page, and the time set() takes.
//
//   node robust.test.mjs BUILD/browser/tessivo.html REFERENCE_PROGRAM CHROMIUM
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { sameNumber } from './compare.mjs';
import { check, failed, finish, median, startChromium } from './harness.mjs';

const [htmlPath, referencePath, chromiumPath] = process.argv.slice(2);
if (!htmlPath || !referencePath || !chromiumPath) {
  console.error('usage: node robust.test.mjs TESSIVO_HTML REFERENCE_PROGRAM CHROMIUM');
  process.exit(2);
}
const reference = JSON.parse(execFileSync(referencePath, { maxBuffer: 1 << 28 }).toString());
const caseNamed = (name) => reference.cases.find((c) => c.name === name);


const work = mkdtempSync(join(tmpdir(), 'tessivo-robust-'));
const { browser, errors, openPage } = await startChromium(chromiumPath, htmlPath);
try {
  const page = await openPage({ width: 1280, height: 800 });
  const snapshot = () => page.evaluate(() => ({ saved: window.tessivo.save(), psth: window.tessivo.psth().slice(0, 80) }));
  const before = await snapshot();

  // Values the interface refuses: what is asked, and the name the message
  // must hold.
  const refused = await page.evaluate(() => {
    const BEGIN = 'begin_PSTH_circular_stimulus_of_variable_radius_experiment';
    const cases = [
      ['set', 'ExponentialDecay', NaN], ['set', 'ExponentialDecay', 'abc'], ['set', 'ExponentialDecay', {}],
      ['set', 'ExponentialDecay', undefined], ['set', 'ExponentialDecay', null], ['set', 'DistanceToSoma', '20'],
      ['set', 'DistanceToSoma', true], ['set', 'TimeScale', Infinity], ['set', 'TimeScale', -Infinity],
      ['set', 'DistanceToSoma', 50.5], ['set', 'DistanceToSoma', -1], ['set', 'TimeScale', 0],
      ['set', 'StimulusType', 7], ['set', 'StimulusType', 1.5], ['set', 'InvertedStimulus', 2],
      ['set', 'ActivePage', 5], ['set', BEGIN, 1e9], ['set', BEGIN, -1], ['set', 'RadiusOfStimulus', 1e308 * 10],
      ['set', 'NoSuchParameter', 1], ['set', undefined, 1], ['view', 'ActivePage', 0], ['view', 'ActivePage', 'x'],
      ['get', 'NoSuchParameter'], ['load', 'load', undefined], ['load', 'load', { text: '[PSTH]' }], ['load', 'load', 42],
    ];
    return cases.map(([call, name, value]) => {
      const shown = `${call}(${typeof name === 'string' ? JSON.stringify(name) : String(name)}, ${typeof value === 'number' ? String(value) : JSON.stringify(value) ?? String(value)})`;
      try {
        const t = window.tessivo;
        if (call === 'set') t.set(name, value);
        else if (call === 'view') t.view(value);
        else if (call === 'get') t.get(name);
        else t.load(value);
        return { shown, thrown: false };
      } catch (e) {
        const named = name === undefined ? /undefined/.test(e.message) : e.message.includes(String(name));
        return { shown, thrown: e instanceof Error, named, message: e.message };
      }
    });
  });
  for (const r of refused) check(`${r.shown} is refused with an Error that names it`, r.thrown && r.named, r.message || 'taken');
  const after = await snapshot();
  check('nothing refused changed the model', after.saved === before.saved && after.psth.every((v, i) => Object.is(v, before.psth[i])));

  // During a run: set and load are refused, saying so; the run's points
  // come from one set of parameters.
  const duringRun = await page.evaluate(async () => {
    const t = window.tessivo;
    t.set('DistanceToSoma', 50);
    const run = t.runExperiment();
    const tries = [() => t.set('SpontaneousActivity', 5), () => t.load('[PSTH]\nSpontaneousActivity=5\n')]
      .map((f) => { try { f(); return 'taken'; } catch (e) { return e.message; } });
    t.stopExperiment();
    await run;
    const result = { tries, spontaneous: t.get('SpontaneousActivity'), status: document.getElementById('status').textContent,
      focus: document.activeElement.id };
    t.set('DistanceToSoma', 18);
    return result;
  });
  check('set during a run is refused and says why', /SpontaneousActivity.*while the experiment runs/.test(duringRun.tries[0]), duringRun.tries[0]);
  check('load during a run is refused and says why', /while the experiment runs/.test(duringRun.tries[1]), duringRun.tries[1]);
  check('nothing changed during the run', duringRun.spontaneous === 30, String(duringRun.spontaneous));
  check('a stopped run says after which radius it stopped, and its result in words',
    /^Experiment stopped at radius \d+: (peak at radius \d+|no radius computed)/.test(duringRun.status), duringRun.status);

  // Files with values that do not read: each is named, as --params names
  // it, and takes its start-up default; what follows a NUL byte is read.
  const loads = await page.evaluate(() => {
    const cases = [
      { what: 'NaN', text: '[ReceptiveField]\nDistanceToSoma=NaN\n', key: 'DistanceToSoma', value: 18,
        says: 'DistanceToSoma=NaN is not a number' },
      { what: 'a decimal comma', text: '[ReceptiveField]\nExponentialDecay=0,07\n', key: 'ExponentialDecay', value: 0.05,
        says: 'ExponentialDecay=0,07 is not a number with the decimal separator' },
      { what: 'a fraction for a whole number', text: '[Stimulus]\nStimulusType=1.5\n', key: 'StimulusType', value: 1,
        says: 'StimulusType=1.5 is not a whole number' },
      { what: 'a NUL byte inside a value, keys after it', text: '[Stimulus]\nRadiusOfStimulus=2\u00000\nStimulusXOffset=11\n',
        key: 'StimulusXOffset', value: 11, says: 'RadiusOfStimulus=2\\x000 is not a number' },
    ];
    return cases.map((c) => {
      const r = window.tessivo.load(c.text);
      const alert = document.getElementById('alert').hidden ? '' : document.getElementById('alert-text').textContent;
      return { what: c.what, ok: r.ok, message: r.message, alert, value: window.tessivo.get(c.key), wanted: c.value, says: c.says };
    });
  });
  for (const l of loads) {
    check(`a file with ${l.what} loads, names the value and takes its default`,
      l.ok && l.message.includes(l.says) && l.alert.includes(l.says) && l.value === l.wanted, JSON.stringify(l));
  }
  const afterNul = await page.evaluate(() => window.tessivo.get('RadiusOfStimulus'));
  check('the value with the NUL byte took its start-up default', afterNul === 36, String(afterNul));

  // At the limit and one byte past it, by script and through the file field.
  const limit = await page.evaluate(() => {
    const max = 16 << 20;
    const at = window.tessivo.load('[ReceptiveField]\nDistanceToSoma=9\n;' + 'x'.repeat(max - 35));
    const d = window.tessivo.get('DistanceToSoma');
    const past = window.tessivo.load('[ReceptiveField]\nDistanceToSoma=3\n;' + 'x'.repeat(max - 34));
    return { at: at.ok, atMessage: at.message, d, past: past.ok, pastMessage: past.message, after: window.tessivo.get('DistanceToSoma') };
  });
  check('a text of exactly 16 MiB loads', limit.at && limit.d === 9, JSON.stringify({ ...limit, atMessage: limit.atMessage.slice(0, 200) }));
  check('a text one byte past it is refused and changes nothing', !limit.past && /too large/.test(limit.pastMessage) && limit.after === 9,
    JSON.stringify(limit));
  const padded = join(work, 'padded.txt');
  const input = await page.$('#load-file');
  for (const [what, size, loads] of [['6 MB', 6 << 20, true], ['16 MiB', 16 << 20, true], ['16 MiB and one byte', (16 << 20) + 1, false]]) {
    const head = '[ReceptiveField]\nDistanceToSoma=12\n;';
    writeFileSync(padded, head + 'x'.repeat(size - head.length));
    await page.evaluate(() => { window.tessivo.set('DistanceToSoma', 18); document.getElementById('alert').hidden = true; });
    await input.uploadFile(padded);
    await page.waitForFunction(() => window.tessivo.get('DistanceToSoma') === 12 || !document.getElementById('alert').hidden, { timeout: 20000 })
      .catch(() => {});
    const r = await page.evaluate(() => ({ d: window.tessivo.get('DistanceToSoma'), alert: document.getElementById('alert').hidden ? '' : document.getElementById('alert-text').textContent }));
    check(`a file of ${what} through Load ${loads ? 'loads' : 'is refused with a message'}`,
      loads ? r.d === 12 : (r.d === 18 && /too large/.test(r.alert)), JSON.stringify(r));
  }
  rmSync(padded);

  // Then a full use of the page: every control and reader still works and
  // gives the desktop's numbers.
  const zeroSpont = caseNamed('SpontaneousActivity at 0');
  const full = await page.evaluate(async () => {
    const t = window.tessivo;
    t.load('[ReceptiveField]\n');
    t.set('SpontaneousActivity', 0);
    const average = t.average();
    const psth = t.psth();
    for (const n of [1, 2, 3, 4]) document.getElementById('tab-' + n).click();
    const points = await t.runExperiment();
    t.set('SpontaneousActivity', 30);
    return { average, psth60: psth[60], points: points.length, saved: t.save().length };
  });
  check('after the largest files the page computes the desktop\'s numbers', sameNumber(full.average, zeroSpont.live.average)
    && sameNumber(full.psth60, zeroSpont.psth[60]) && full.points > 0 && full.saved > 0, JSON.stringify(full));

  // set() returns at once; the change is computed when read.
  const timing = await page.evaluate(() => {
    const t = window.tessivo;
    const times = [];
    for (let i = 0; i < 200; ++i) {
      const t0 = performance.now();
      t.set('RadiusOfStimulus', 20 + (i % 40));
      times.push(performance.now() - t0);
    }
    return { times };
  });
  const setMs = median(timing.times);
  console.log(`benchmark: tessivo.set() median ${setMs.toFixed(3)} ms, longest ${Math.max(...timing.times).toFixed(3)} ms (${timing.times.length} calls)`);
  // The median and nineteen calls in twenty; a rare pause of the garbage
  // collector is not the call's own time.
  const p95 = [...timing.times].sort((x, y) => x - y)[Math.floor(timing.times.length * 0.95)];
  check('set() returns in well under 1 ms', setMs < 0.5 && p95 < 1, `${setMs.toFixed(3)} ms, 95th percentile ${p95.toFixed(3)} ms`);
  // The run above centred the stimulus: the start-up values again, then
  // two changes in one frame.
  const lastCase = await page.evaluate(() => {
    const t = window.tessivo;
    t.load('[ReceptiveField]\n');
    t.set('SpontaneousActivity', 7);
    t.set('SpontaneousActivity', 0);
    return t.psth()[60];
  });
  check('the readers bring the computation up to date', sameNumber(lastCase, zeroSpont.psth[60]), `${lastCase} vs ${zeroSpont.psth[60]}`);

  // A notice that no longer holds goes: the stimulus moved off the field
  // and back.
  const notice = await page.evaluate(async () => {
    const t = window.tessivo;
    const alertText = () => (document.getElementById('alert').hidden ? '' : document.getElementById('alert-text').textContent);
    const frame = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    t.set('RadiusOfStimulus', 5);
    t.set('StimulusXOffset', 240);
    t.readouts();
    await frame();
    const off = alertText();
    t.set('StimulusXOffset', 0);
    t.readouts();
    await frame();
    const back = alertText();
    t.load('[ReceptiveField]\n');
    return { off, back };
  });
  check('the notice that the stimulus does not cover the field goes once it does', /does not cover/.test(notice.off) && notice.back === '',
    JSON.stringify(notice));

  // The view on show goes with a saved file and comes back with it.
  const views = await page.evaluate(() => {
    const t = window.tessivo;
    t.view(3);
    const saved = t.save();
    t.view(1);
    t.load(saved);
    const back = t.view();
    t.view(1);
    return { saved: /ActivePage=3/.test(saved), back };
  });
  check('the view on show is saved and restored (ActivePage)', views.saved && views.back === 3, JSON.stringify(views));

  // The tuning and lessons views are none of the four pictures: a save made
  // there keeps the result view shown before them, and a run started there
  // ends on the experiment's view, as it does from any view.
  const beyond = await page.evaluate(async () => {
    const t = window.tessivo;
    const active = () => /ActivePage=(\d+)/.exec(t.save())?.[1] ?? 'none';
    const seen = [];
    for (const view of [5, 6]) {
      t.view(3);
      t.view(view);
      seen.push(active());
      await t.runExperiment();
      seen.push(t.view() + ':' + active());
    }
    t.view(1);
    return seen;
  });
  check('a save on the tuning or lessons view keeps ActivePage at the result view; a run there ends on view 4',
    beyond.join() === '3,4:4,3,4:4', JSON.stringify(beyond));

  check('no uncaught error reached the console', errors.length === 0, errors.slice(0, 5).join(' | '));
} catch (e) {
  failed(e);
} finally {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}
finish('The page refuses what it must and survives every input.');
