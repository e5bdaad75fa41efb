// The tuning view in Debian's chromium, headless, with every network
// request refused: window.tessivo.tuning gives the session's curves bit for
// bit (a table of cases the native reference program computes in one go);
// the view by keyboard, its range refused and taken, the curve following a
// parameter, held curves with their legends, the PNG and CSV downloads; the
// curve in words and as a table; a phone; axe-core on the view.
//
//   node tuning.test.mjs BUILD/browser/tessivo.html REFERENCE_PROGRAM CHROMIUM
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { axeViolations, check, failed, finish, modules, startChromium } from './harness.mjs';

const [htmlPath, referencePath, chromiumPath] = process.argv.slice(2);
if (!htmlPath || !referencePath || !chromiumPath) {
  console.error('usage: node tuning.test.mjs TESSIVO_HTML REFERENCE_PROGRAM CHROMIUM');
  process.exit(2);
}
const axeSource = readFileSync(join(modules, 'axe-core/axe.min.js'), 'utf8');
const reference = JSON.parse(execFileSync(referencePath, ['--tuning'], { maxBuffer: 1 << 26 }).toString());

const { browser, refused, errors, openPage } = await startChromium(chromiumPath, htmlPath);
const work = mkdtempSync(join(tmpdir(), 'tessivo-tuning-'));

// Bit for bit: the same double (a JSON number of 17 digits reads back as the
// double it was written from), or both without an average.
const same = (a, b) => (a === null || b === null ? a === b : Object.is(a, b));

// Until the view's curve is complete ("N points.").
const curveDone = (page) => page.waitForFunction(() => /^\d+ points\.$/.test(document.getElementById('tuning-progress').textContent),
  { timeout: 20000 });

try {
  const page = await openPage({ width: 1280, height: 800 });

  // The script's curves against the session's, case by case from the
  // start-up values.
  const defaults = await page.evaluate(() => Object.fromEntries(window.tessivo.parameters().map((p) => [p.key, p.default])));
  for (const k of reference.tuning) {
    const got = await page.evaluate(async (c, start) => {
      const t = window.tessivo;
      for (const key of Object.keys(start)) if (key !== 'ActivePage' && key !== 'RadiusOfReceptiveField' && t.get(key) !== start[key]) t.set(key, start[key]);
      for (const [key, value] of c.settings) t.set(key, value);
      return t.tuning(c.curve, c.from, c.to, c.step);
    }, k, Object.fromEntries(Object.entries(defaults).filter(([key]) => !/PSTH_circular|turn_off/.test(key))));
    const where = `${k.curve} ${k.from} to ${k.to} by ${k.step} ${JSON.stringify(k.settings)}`;
    const bad = k.points.findIndex(([value, average], i) => !got[i] || !same(got[i].value, value) || !same(got[i].average, average));
    check(`tuning(${where}) equals the session's curve bit for bit`, got.length === k.points.length && bad < 0,
      bad < 0 ? `${got.length} points, ${k.points.length} wanted` : `point ${bad}: ${JSON.stringify(got[bad])} vs ${JSON.stringify(k.points[bad])}`);
  }
  const withoutAverage = reference.tuning.some((k) => k.points.some(([, a]) => a === null));
  check('the cases include points without an average', withoutAverage);

  // A script's bad request is refused with the session's reason.
  const refusals = await page.evaluate(async () => {
    const t = window.tessivo;
    const reason = (p) => p.then(() => 'taken', (e) => e.message);
    return [await reason(t.tuning('nothing', 0, 1, 1)), await reason(t.tuning('size', 10, 0, 1)),
      await reason(t.tuning('size', 0, 10, NaN)), await reason(t.tuning(3, 0, 1, 1))];
  });
  check('tuning() refuses an unknown name, a reversed range and a step that is no number, saying why',
    /no tuning curve/i.test(refusals[0]) && /end must not lie below its start/.test(refusals[1]) && /finite number as step/.test(refusals[2])
    && /name of what to vary/.test(refusals[3]), JSON.stringify(refusals));

  // Back to the start-up values; the view by keyboard: from the experiment's
  // tab the right arrow reaches the tuning view.
  await page.reload({ waitUntil: 'load' });
  await page.evaluate(() => window.tessivo.ready);
  await page.focus('#tab-4');
  await page.keyboard.press('ArrowRight');
  await curveDone(page);
  const shown = await page.evaluate(() => ({
    page: window.tessivo.view(), focus: document.activeElement.id, selected: document.getElementById('tab-5').getAttribute('aria-selected'),
    options: [...document.getElementById('tuning-choice').options].map((o) => o.value),
    range: ['from', 'to', 'step'].map((f) => document.getElementById('tuning-' + f).value),
    readouts: [...document.querySelectorAll('#tuning-readouts dt')].map((d) => d.textContent),
    desc: document.getElementById('view-desc').textContent,
    rows: document.querySelectorAll('#tuning-table tr').length,
    progress: document.getElementById('tuning-progress').textContent,
  }));
  check('the right arrow on the tabs opens the tuning view', shown.page === 5 && shown.focus === 'tab-5' && shown.selected === 'true', JSON.stringify(shown));
  check('the choices are size, stripe width, orientation, X and Y position, then the other parameters',
    shown.options.slice(0, 5).join() === 'size,stripe_width,orientation,x_position,y_position' && shown.options.length > 5, shown.options.join());
  check('the size curve starts at radius 0 by 1', shown.range[0] === '0' && shown.range[2] === '1' && Number(shown.range[1]) > 10, shown.range.join());
  check('the size readouts are in numbers with units', shown.readouts.includes('Peak') && shown.readouts.includes('Suppression index'), shown.readouts.join());
  check('the curve is described in words', /^Stimulus size tuning curve from 0 to \d+ pixels, \d+ points: .*spontaneous rate/.test(shown.desc), shown.desc);
  check('the curve is a table with a row per point', shown.rows === Number(shown.progress.split(' ')[0]) + 1, `${shown.rows} rows, ${shown.progress}`);

  // The orientation: a spot set, so the curve says it uses a grating.
  await page.select('#tuning-choice', 'orientation');
  await curveDone(page);
  const orientation = await page.evaluate(() => ({ note: document.getElementById('tuning-note').textContent,
    hidden: document.getElementById('tuning-note').hidden, range: ['from', 'to', 'step'].map((f) => document.getElementById('tuning-' + f).value),
    readouts: [...document.querySelectorAll('#tuning-readouts dt')].map((d) => d.textContent) }));
  check('the orientation curve notes its grating and starts at 0 to 180 by 5', !orientation.hidden && /computed with a grating/.test(orientation.note)
    && orientation.range.join() === '0,180,5', JSON.stringify(orientation));

  // A range typed: refused as the session refuses it, then taken.
  const typeInto = async (id, value) => {
    await page.click(id, { clickCount: 3 });
    await page.keyboard.type(value);
    await page.keyboard.press('Enter');
  };
  await typeInto('#tuning-step', '0');
  const refusedRange = await page.evaluate(() => ({ text: document.getElementById('tuning-refusal').textContent,
    hidden: document.getElementById('tuning-refusal').hidden, invalid: document.getElementById('tuning-step').getAttribute('aria-invalid') }));
  check('a step of 0 is refused and the field marked', !refusedRange.hidden && /step must be above 0/.test(refusedRange.text) && refusedRange.invalid === 'true',
    JSON.stringify(refusedRange));
  await typeInto('#tuning-step', '45');
  await page.waitForFunction(() => document.getElementById('tuning-progress').textContent === '5 points.', { timeout: 20000 }).catch(() => {});
  const taken = await page.evaluate(() => ({ progress: document.getElementById('tuning-progress').textContent, hidden: document.getElementById('tuning-refusal').hidden }));
  check('a step of 45 gives five points', taken.progress === '5 points.' && taken.hidden, JSON.stringify(taken));

  // Hold, a parameter changed (the curve follows), hold again: two held
  // curves, the second's legend naming what differed from now.
  await page.select('#tuning-choice', 'size');
  await curveDone(page);
  await page.click('#tuning-hold');
  const before = await page.evaluate(() => document.getElementById('view-desc').textContent);
  await page.evaluate(() => window.tessivo.set('DistanceToSoma', 40));
  await page.waitForFunction((b) => document.getElementById('view-desc').textContent !== b
    && /^\d+ points\.$/.test(document.getElementById('tuning-progress').textContent), { timeout: 20000 }, before);
  await page.click('#tuning-hold');
  const held = await page.evaluate(() => ({ legend: [...document.querySelectorAll('#tuning-legend li')].map((li) => li.textContent),
    status: document.getElementById('status').textContent, clear: document.getElementById('tuning-clear').disabled }));
  check('a parameter change recomputes the curve, and two curves are held', held.legend.length === 2 && !held.clear, JSON.stringify(held));
  check('each held curve has its own style and a legend naming what differed',
    /^blue, solid: .*soma distance 18$/.test(held.legend[0]) && /^vermilion, dashed: same parameters$/.test(held.legend[1]),
    JSON.stringify(held.legend));
  check('holding says so', /^Curve held, drawn vermilion, dashed/.test(held.status), held.status);

  // The downloads: the plot as PNG, the held curves as CSV.
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: work });
  const fileNamed = async (name) => {
    for (let i = 0; i < 100 && !readdirSync(work).includes(name); ++i) await new Promise((r) => setTimeout(r, 50));
    return readFileSync(join(work, name));
  };
  await page.click('#tuning-csv');
  const csv = (await fileNamed('tessivo-tuning-curves.csv')).toString();
  check('the CSV holds both curves with their parameters', (csv.match(/^value,average$/gm) || []).length === 2 && /^# DistanceToSoma=40$/m.test(csv)
    && /^# choice=size$/m.test(csv), csv.slice(0, 300));
  await page.click('#tuning-png');
  const png = await fileNamed('tessivo-tuning.png');
  check('the plot downloads as a PNG file', png.subarray(1, 4).toString() === 'PNG' && png.length > 2000, String(png.length));

  await page.click('#tuning-clear');
  const cleared = await page.evaluate(() => ({ n: document.querySelectorAll('#tuning-legend li').length, clear: document.getElementById('tuning-clear').disabled }));
  check('Clear lets go of every held curve', cleared.n === 0 && cleared.clear, JSON.stringify(cleared));

  await page.addScriptTag({ content: axeSource });
  const axe = await axeViolations(page);
  check('no WCAG 2 A or AA violation on the tuning view', axe.length === 0, axe.join('; '));
  await page.close();

  // A phone: the plot on screen with the tuning controls first under it,
  // nothing off the side, every control at least 44 pixels tall.
  const phone = await openPage({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
  await phone.evaluate(() => window.tessivo.view(5));
  await curveDone(phone);
  const layout = await phone.evaluate(() => {
    const rect = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
    const groups = [...document.getElementById('groups').children].filter((g) => g.getBoundingClientRect().height > 0)
      .sort((a, b) => a.getBoundingClientRect().top - b.getBoundingClientRect().top).map((g) => g.id);
    const small = [...document.querySelectorAll('#group-Tuning button, #group-Tuning input, #group-Tuning select, #group-Tuning summary')]
      .filter((e) => e.getBoundingClientRect().height < 44).map((e) => e.id || e.tagName);
    return { view: rect('view'), first: groups[0], small, overflow: document.documentElement.scrollWidth - window.innerWidth };
  });
  check('on a phone the plot is on screen and the tuning controls come first', layout.view.top >= 0 && layout.view.bottom <= 844
    && layout.first === 'group-Tuning' && layout.overflow <= 0, JSON.stringify(layout));
  check('on a phone every tuning control is at least 44 pixels tall', layout.small.length === 0, layout.small.join());
  await phone.addScriptTag({ content: axeSource });
  const phoneAxe = await axeViolations(phone);
  check('no WCAG 2 A or AA violation on the tuning view on a phone', phoneAxe.length === 0, phoneAxe.join('; '));
  await phone.close();

  check('the page asked for nothing from the network', refused.length === 0, refused.slice(0, 5).join(' '));
  check('no script error', errors.length === 0, errors.slice(0, 5).join(' | '));
} catch (e) {
  failed(e);
} finally {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}
finish('The tuning view gives the session\'s curves and works by keyboard, on a phone and for a screen reader.');
