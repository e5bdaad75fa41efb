// The page in Debian's chromium, headless, opened from disk with every
// network request refused: its numbers against the native build, the
// controls by keyboard, pointer and touch, the experiment with Stop, saving
// and loading parameter files, bad input, accessibility (axe-core, WCAG 2 A
// and AA), the layout from a phone to a desktop screen, and the speeds,
// printed. Screenshots at 1280x800 and 390x844 go to the build folder.
//
//   node page.test.mjs BUILD/browser/tessivo.html REFERENCE_PROGRAM CHROMIUM BUILD_DIR
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, statSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { sameNumber } from './compare.mjs';
import { axeViolations, check, failed, finish, median, modules, startChromium } from './harness.mjs';

const [htmlPath, referencePath, chromiumPath, buildDir] = process.argv.slice(2);
if (!htmlPath || !referencePath || !chromiumPath || !buildDir) {
  console.error('usage: node page.test.mjs TESSIVO_HTML REFERENCE_PROGRAM CHROMIUM BUILD_DIR');
  process.exit(2);
}
const axeSource = readFileSync(join(modules, 'axe-core/axe.min.js'), 'utf8');

const env = process.env;
const reference = JSON.parse(execFileSync(referencePath, { maxBuffer: 1 << 28, env }).toString());
const desktopExperimentMs = JSON.parse(execFileSync(referencePath, ['--time-experiment'], { env }).toString()).experimentMs;
const caseNamed = (name) => reference.cases.find((c) => c.name === name);
const defaults = caseNamed('defaults');

// The element scrolled into the window, and where it is there.
async function boxOf(page, selector) {
  const element = await page.$(selector);
  await element.evaluate((e) => e.scrollIntoView({ block: 'center' }));
  return element.boundingBox();
}

const work = mkdtempSync(join(tmpdir(), 'tessivo-page-'));
const { browser, url, refused, errors, openPage } = await startChromium(chromiumPath, htmlPath,
  ['--autoplay-policy=no-user-gesture-required']);


try {
  const size = statSync(htmlPath).size;
  const page = await openPage({ width: 1280, height: 800 });
  const marks = await page.evaluate(() => Object.fromEntries(['tessivo-script', 'tessivo-module', 'tessivo-first-view']
    .map((n) => [n, performance.getEntriesByName(n)[0].startTime])));
  const firstView = marks['tessivo-first-view'];
  console.log(`benchmark: tessivo.html ${(size / 1024).toFixed(0)} KiB; first view drawn ${firstView.toFixed(0)} ms after opening `
    + `(scripts run at ${marks['tessivo-script'].toFixed(0)} ms, model ready at ${marks['tessivo-module'].toFixed(0)} ms)`);
  check('the page is one file of at most 1 MB', size <= 1 << 20, `${size} bytes`);

  // Numbers against the native build.
  const start = await page.evaluate(() => ({ average: window.tessivo.average(), psth: window.tessivo.psth(), readouts: window.tessivo.readouts(),
    shown: document.getElementById('average').textContent }));
  check('the live average equals the desktop\'s', sameNumber(start.average, defaults.live.average), `${start.average} vs ${defaults.live.average}`);
  check('the large number shows the live average', start.shown === start.average.toFixed(2), start.shown);
  check('PSTH bin 100 equals the desktop\'s', sameNumber(start.psth[100], defaults.psth[100]), `${start.psth[100]} vs ${defaults.psth[100]}`);
  check('the readouts equal the desktop\'s', ['MaxDelay', 'StimulusOffTime', 'StimulusOffBin', 'ComputedBinCount', 'BorderRadius']
    .every((k) => sameNumber(start.readouts[k], defaults.state.readouts[k])) && start.readouts.Covers === true);

  // Every stored parameter with a slider has one, with a label, its range
  // and its start-up value from the model's table.
  const controls = await page.evaluate(() => window.tessivo.parameters().filter((p) => p.scale > 0).map((p) => {
    const range = document.getElementById('p-' + p.key);
    const number = document.getElementById('p-' + p.key + '-number');
    const label = document.querySelector(`label[for="p-${p.key}"]`);
    return { key: p.key, ok: !!(range && number && label && label.textContent.trim()), min: range && Number(range.min), barMinimum: p.barMinimum };
  }));
  check('every slider parameter has a labelled slider and number field', controls.length >= 13 && controls.every((c) => c.ok && c.min === c.barMinimum),
    JSON.stringify(controls.filter((c) => !c.ok)));

  // A slider by keyboard.
  await page.focus('#p-DistanceToSoma');
  await page.keyboard.press('ArrowRight');
  const byKey = await page.evaluate(() => ({ v: window.tessivo.get('DistanceToSoma'), shown: document.getElementById('p-DistanceToSoma-number').value }));
  check('the arrow key moves a slider and its field', byKey.v === 19 && byKey.shown === '19', JSON.stringify(byKey));
  await page.evaluate(() => window.tessivo.set('DistanceToSoma', 18));

  // A slider by pointer: dragged to its left end, SpontaneousActivity is 0.
  const zeroSpont = caseNamed('SpontaneousActivity at 0');
  const box = await boxOf(page, '#p-SpontaneousActivity');
  await page.mouse.move(box.x + box.width * 0.3, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x - 40, box.y + box.height / 2, { steps: 8 });
  await page.mouse.up();
  const byPointer = await page.evaluate(() => ({ v: window.tessivo.get('SpontaneousActivity'), average: window.tessivo.average(), psth: window.tessivo.psth() }));
  check('dragging a slider by pointer sets its value', byPointer.v === 0, JSON.stringify(byPointer.v));
  check('the live average follows the drag, as the desktop computes it', sameNumber(byPointer.average, zeroSpont.live.average),
    `${byPointer.average} vs ${zeroSpont.live.average}`);
  check('the PSTH follows the release, as the desktop computes it', sameNumber(byPointer.psth[60], zeroSpont.psth[60]));
  await page.evaluate(() => window.tessivo.set('SpontaneousActivity', 30));

  // A value out of range typed into a field: the range's end, said in the
  // status line; typed again with the slider there already, refused with a
  // message and nothing changes.
  const typeInto = async (selector, value) => {
    await page.focus(selector);
    await page.evaluate((s) => { document.querySelector(s).value = ''; }, selector);
    await page.type(selector, value);
    await page.keyboard.press('Enter');
  };
  const fieldNow = () => page.evaluate(() => ({ v: window.tessivo.get('DistanceToSoma'), alert: document.getElementById('alert').hidden ? '' : document.getElementById('alert-text').textContent,
    shown: document.getElementById('p-DistanceToSoma-number').value, status: document.getElementById('status').textContent }));
  await typeInto('#p-DistanceToSoma-number', '99');
  const clamped = await fieldNow();
  check('a typed value beyond the range takes the range\'s end and says so', clamped.v === 50 && clamped.shown === '50'
    && clamped.alert === '' && /^Set to the range's end, 50, for “Distance to soma \(pixels\)”\.$/.test(clamped.status), JSON.stringify(clamped));
  await typeInto('#p-DistanceToSoma-number', '99');
  const refusedValue = await fieldNow();
  check('a typed value out of range is refused with a message', refusedValue.v === 50 && refusedValue.shown === '50'
    && refusedValue.alert === 'Please enter value from 0 to 50 for “Distance to soma (pixels)”.', JSON.stringify(refusedValue));
  await page.click('#alert-close');
  await page.evaluate(() => window.tessivo.set('DistanceToSoma', 18));

  // The stimulus moved by mouse and resized by touch on the stimulus view.
  await page.click('#tab-2');
  const view = await boxOf(page, '#view');
  const at = (x, y) => ({ x: view.x + x * view.width / 500, y: view.y + y * view.height / 500 });
  let p = at(250, 220);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  for (let i = 1; i <= 10; ++i) { const q = at(250 + 4 * i, 220 + 2 * i); await page.mouse.move(q.x, q.y); }
  await page.mouse.up();
  const moved = await page.evaluate(() => [window.tessivo.get('StimulusXOffset'), window.tessivo.get('StimulusYOffset')]);
  check('dragging inside the stimulus moves it', moved[0] === 40 && moved[1] === 10, JSON.stringify(moved));
  const cdp = await page.createCDPSession();
  const touch = async (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(({ x, y }) => ({ x, y })) });
  p = at(290 + 34, 240);
  await touch('touchStart', [p]);
  for (let i = 1; i <= 6; ++i) await touch('touchMove', [at(290 + 34 + 5 * i, 240)]);
  await touch('touchEnd', []);
  const resized = await page.evaluate(() => window.tessivo.get('RadiusOfStimulus'));
  // The picture is shown smaller than its 500 pixels when the window is
  // short, so a finger's place maps to the model's pixel within one.
  check('dragging the rim by touch resizes the stimulus', Math.abs(resized - 64) <= 1, String(resized));
  await page.click('#reset-Stimulus');

  // The experiment: a long run (on the stimulus view every step is computed
  // in full and shown) stopped by a click that a timer makes at the page's
  // first turn during the run, which comes only if the run leaves the page
  // its turns between steps; then the default run to its end.
  await page.click('#tab-2');
  await page.evaluate(() => { window.tessivo.set('DistanceToSoma', 50); });
  const stopped = await page.evaluate(async () => {
    setTimeout(() => document.getElementById('stop').click(), 0);
    const points = await window.tessivo.runExperiment();
    return { points, progress: document.getElementById('progress').value, status: document.getElementById('status').textContent };
  });
  const measured = stopped.points.findLastIndex((v) => v !== 0);
  check('Stop ends a running experiment; the radii not reached stay 0', measured >= 0 && measured < stopped.points.length - 1
    && stopped.progress === 100 && /stopped/.test(stopped.status), JSON.stringify({ measured, n: stopped.points.length, status: stopped.status }));
  await page.evaluate(() => { window.tessivo.set('DistanceToSoma', 18); });
  await page.click('#tab-1');
  await page.click('#run');
  await page.waitForFunction(() => !document.getElementById('run').disabled);
  await page.evaluate(() => window.tessivo.set('StimulusYOffset', 30));
  const runs = [];
  let points = null;
  for (let i = 0; i < 5; ++i) {
    points = await page.evaluate(() => window.tessivo.runExperiment());
    runs.push(await page.evaluate(() => window.tessivo.experimentMilliseconds()));
  }
  const n = Math.floor(defaults.state.readouts.BorderRadius);
  check('the experiment\'s points equal the desktop\'s', points.length === n && points.every((v, i) => sameNumber(v, defaults.points[i])));
  const browserMs = median(runs);
  console.log(`benchmark: experiment ${browserMs.toFixed(1)} ms in chromium, ${desktopExperimentMs.toFixed(1)} ms on the desktop build (ratio ${(browserMs / desktopExperimentMs).toFixed(2)})`);
  // From Run to the plotted result on screen (the first frame after the
  // page drew it), on each view.
  const byView = [];
  for (const v of [1, 2, 3, 4]) {
    byView.push(median(await page.evaluate(async (view) => {
      const out = [];
      for (let i = 0; i < 3; ++i) {
        window.tessivo.view(view);
        performance.clearMarks('tessivo-experiment-plotted');
        const frames = [];
        let watching = true;
        const watch = () => { frames.push(performance.now()); if (watching) requestAnimationFrame(watch); };
        const t0 = performance.now();
        requestAnimationFrame(watch);
        await window.tessivo.runExperiment();
        await new Promise((done) => requestAnimationFrame(done));
        watching = false;
        const drawn = performance.getEntriesByName('tessivo-experiment-plotted')[0].startTime;
        out.push(frames.find((f) => f > drawn) - t0);
      }
      return out;
    }, v)));
  }
  console.log(`benchmark: experiment from Run to the plot on views 1 to 4: ${byView.map((m) => m.toFixed(1)).join(', ')} ms `
    + `(ratios to the desktop build ${byView.map((m) => (m / desktopExperimentMs).toFixed(2)).join(', ')})`);
  await page.evaluate(() => window.tessivo.view(1));
  await page.click('#reset-Stimulus');
  await page.waitForFunction(() => !document.getElementById('run').disabled);

  // Save a parameter file through the button, load it back through the
  // file field.
  const downloads = join(work, 'downloads');
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.evaluate(() => window.tessivo.set('DistanceToSoma', 25));
  await page.click('#save');
  // A downloaded file's text, once the browser has written it.
  const downloaded = async (name) => {
    for (let i = 0; i < 100; ++i) {
      try { return readFileSync(join(downloads, name), 'utf8'); } catch { /* not there yet */ }
      await new Promise((r) => setTimeout(r, 50));
    }
    return '';
  };
  const saved = await downloaded('tessivo-parameters.txt');
  check('Save downloads the parameter text', saved.includes('DistanceToSoma=25') && saved === await page.evaluate(() => window.tessivo.save()));
  // The PSTH in the desktop's two forms: its file ("bin, value") as CSV,
  // the tab form it copies as text; each a CR LF line per bin of the PSTH
  // on screen.
  await page.click('#save-csv');
  await page.click('#save-txt');
  const bins = await page.evaluate(() => window.tessivo.psth());
  for (const [name, between] of [['tessivo-psth.csv', ', '], ['tessivo-psth.txt', '\t ']]) {
    const lines = (await downloaded(name)).split('\r\n');
    const last = lines.pop();
    const rows = lines.map((line) => line.split(between));
    check(`${name} holds every bin as "bin${JSON.stringify(between).slice(1, -1)}value"`, last === '' && bins.length > 0
      && rows.length === bins.length && rows.every((r, i) => r.length === 2 && r[0] === String(i) && sameNumber(Number(r[1]), bins[i])),
    JSON.stringify(lines.slice(0, 2)));
  }
  await page.evaluate(() => window.tessivo.set('DistanceToSoma', 10));
  const fileInput = await page.$('#load-file');
  await fileInput.uploadFile(join(downloads, 'tessivo-parameters.txt'));
  await page.waitForFunction(() => window.tessivo.get('DistanceToSoma') === 25, { timeout: 5000 }).catch(() => {});
  check('a saved file loads back', await page.evaluate(() => window.tessivo.get('DistanceToSoma')) === 25);
  // The desktop's own file (its reference save) opens too.
  writeFileSync(join(work, 'desktop.txt'), reference.save.replace('DistanceToSoma=18', 'DistanceToSoma=7'));
  await fileInput.uploadFile(join(work, 'desktop.txt'));
  await page.waitForFunction(() => window.tessivo.get('DistanceToSoma') === 7, { timeout: 5000 }).catch(() => {});
  check('a file the desktop saved loads', await page.evaluate(() => window.tessivo.get('DistanceToSoma')) === 7);

  // Bad files: a picture, and a file too large. Each gets a message and
  // changes nothing.
  const png = await page.screenshot({ type: 'png' });
  writeFileSync(join(work, 'picture.txt'), png);
  await fileInput.uploadFile(join(work, 'picture.txt'));
  await page.waitForFunction(() => !document.getElementById('alert').hidden, { timeout: 5000 }).catch(() => {});
  const broken = await page.evaluate(() => ({ alert: document.getElementById('alert-text').textContent, v: window.tessivo.get('DistanceToSoma') }));
  check('a file that is not a parameter file is refused with a message', /not a parameter file/.test(broken.alert) && broken.v === 7, JSON.stringify(broken));
  await page.click('#alert-close');
  const large = join(work, 'large.txt');
  writeFileSync(large, '[Stimulus]\n' + 'x=1\n'.repeat(Math.ceil((await page.evaluate(() => 16 << 20)) / 4) + 1));
  await fileInput.uploadFile(large);
  await page.waitForFunction(() => !document.getElementById('alert').hidden, { timeout: 5000 }).catch(() => {});
  const tooLarge = await page.evaluate(() => ({ alert: document.getElementById('alert-text').textContent, v: window.tessivo.get('DistanceToSoma') }));
  check('a file too large is refused with a message', /too large/.test(tooLarge.alert) && tooLarge.v === 7, JSON.stringify(tooLarge));
  rmSync(large);
  await page.click('#alert-close');
  // Values out of range are repaired as the desktop's load repairs them.
  const repaired = await page.evaluate(() => {
    const r = window.tessivo.load('[ReceptiveField]\nDistanceToSoma=-5\n[PSTH]\nTimeScale=0\n');
    return { r, d: window.tessivo.get('DistanceToSoma'), t: window.tessivo.get('TimeScale') };
  });
  check('values out of range are repaired and named', repaired.r.ok && repaired.d === 1 && repaired.t === 1 && /DistanceToSoma/.test(repaired.r.message), JSON.stringify(repaired));
  await page.evaluate(() => window.tessivo.load(''.concat('[ReceptiveField]\n')));

  // Speeds: one live update (compute and draw) after a stimulus parameter
  // changed, and the rate of updates during a scripted slider drag.
  const times = await page.evaluate(() => {
    const range = document.getElementById('p-RadiusOfStimulus');
    const out = [];
    for (let i = 0; i < 80; ++i) {
      range.value = String(30 + (i % 12));
      const t0 = performance.now();
      range.dispatchEvent(new Event('input', { bubbles: true }));
      out.push(performance.now() - t0);
    }
    range.dispatchEvent(new Event('change', { bubbles: true }));
    return out;
  });
  console.log(`benchmark: live update at the defaults, median ${median(times).toFixed(2)} ms (${times.length} updates)`);
  const slider = await boxOf(page, '#p-RadiusOfStimulus');
  const before = await page.evaluate(() => window.tessivo.liveUpdateTimes().length);
  const t0 = Date.now();
  await page.mouse.move(slider.x + 4, slider.y + slider.height / 2);
  await page.mouse.down();
  for (let i = 0; i <= 120; ++i) await page.mouse.move(slider.x + 4 + (slider.width - 8) * (i / 120) * 0.5, slider.y + slider.height / 2);
  await page.mouse.up();
  const seconds = (Date.now() - t0) / 1000;
  const updates = (await page.evaluate(() => window.tessivo.liveUpdateTimes().length)) - before;
  console.log(`benchmark: ${(updates / seconds).toFixed(0)} live updates per second during a slider drag (${updates} in ${seconds.toFixed(2)} s)`);
  check('the live response follows a drag', updates > 30);
  await page.click('#reset-Stimulus');

  // Listen: the box starts the sound, or says why it cannot.
  await page.click('#listen');
  const listen = await page.evaluate(() => document.getElementById('listen-status').textContent);
  check('Listen plays the spike train or says why not', /Playing the spike train|Cannot play sound/.test(listen), listen);
  await page.click('#listen');

  // Keyboard only: the tabs, and visible focus.
  await page.focus('#tab-1');
  await page.keyboard.press('ArrowRight');
  const tabs = await page.evaluate(() => ({ selected: document.activeElement.id, outline: getComputedStyle(document.activeElement).outlineStyle }));
  check('the view tabs follow the arrow keys, with visible focus', tabs.selected === 'tab-2' && tabs.outline !== 'none', JSON.stringify(tabs));

  // Accessibility and layout at both sizes; touch targets on the phone.
  for (const [name, viewport] of [['1280x800', { width: 1280, height: 800 }], ['390x844', { width: 390, height: 844, isMobile: true, hasTouch: true }]]) {
    const p2 = await openPage(viewport);
    await p2.addScriptTag({ content: axeSource });
    const axe = await axeViolations(p2);
    check(`no WCAG 2 A or AA violation at ${name}`, axe.length === 0, axe.join('; '));
    const layout = await p2.evaluate(() => {
      const small = [];
      for (const el of document.querySelectorAll('button, input[type=number], input[type=range], label.check, .tabs [role=tab]')) {
        const r = el.getBoundingClientRect();
        if (r.width > 0 && r.height > 0 && (r.height < 44 || r.width < 44)) small.push(el.id || el.textContent.trim());
      }
      return { overflow: document.documentElement.scrollWidth - window.innerWidth, small };
    });
    check(`nothing runs off the side at ${name}`, layout.overflow <= 0, String(layout.overflow));
    check(`touch targets of 44 pixels at ${name}`, layout.small.length === 0, layout.small.join(', '));
    await p2.screenshot({ path: join(buildDir, `tessivo-web-${name}.png`) });
    await p2.close();
  }
  for (const viewport of [{ width: 360, height: 740, isMobile: true, hasTouch: true }, { width: 1920, height: 1080 }]) {
    const p3 = await openPage(viewport);
    const overflow = await p3.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    check(`nothing runs off the side at ${viewport.width} pixels`, overflow <= 0, String(overflow));
    await p3.close();
  }
  // Reduced motion: the page still works and moves nothing on its own.
  const p4 = await browser.newPage();
  await p4.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  await p4.goto(url);
  await p4.evaluate(() => window.tessivo.ready);
  const motion = await p4.evaluate(() => [...document.querySelectorAll('*')].some((e) => getComputedStyle(e).transitionDuration !== '0s' && getComputedStyle(e).transitionDuration !== ''));
  check('with reduced motion nothing is animated', !motion);
  await p4.close();

  check('the page asked for nothing from the network', refused.length === 0, refused.slice(0, 5).join(' '));
  check('no script error', errors.length === 0, errors.slice(0, 5).join(' | '));
} catch (e) {
  failed(e);
} finally {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}
finish('The page works in chromium.');
