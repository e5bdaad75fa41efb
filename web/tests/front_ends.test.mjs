// The table of cases every front end must agree on (front_end_cases.tsv),
// run on the page in chromium as a user meets it: values typed into the
// fields, sliders moved, files chosen in the file field. The native tests
// of the page's C functions run the same table.
//
//   node front_ends.test.mjs BUILD/browser/tessivo.html CHROMIUM
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { check, failed, finish, startChromium } from './harness.mjs';

const [htmlPath, chromiumPath] = process.argv.slice(2);
if (!htmlPath || !chromiumPath) {
  console.error('usage: node front_ends.test.mjs TESSIVO_HTML CHROMIUM');
  process.exit(2);
}

const table = readFileSync(join(import.meta.dirname, 'front_end_cases.tsv'), 'utf8').split('\n')
  .filter((line) => line && !line.startsWith('#')).map((line) => line.split('\t'));
const casesOf = (kind) => table.filter((f) => f[0] === kind).map((f) => f.slice(1));
// A file's text as the table writes it, with C escapes, as bytes.
const unescaped = (text) => {
  const bytes = [];
  for (let i = 0; i < text.length; ++i) {
    if (text[i] !== '\\' || i + 1 === text.length) { bytes.push(...Buffer.from(text[i], 'utf8')); continue; }
    const c = text[++i];
    if (c === 'x') { bytes.push(parseInt(text.slice(i + 1, i + 3), 16)); i += 2; }
    else bytes.push({ n: 10, r: 13, t: 9, 0: 0 }[c] ?? c.charCodeAt(0));
  }
  return Buffer.from(bytes);
};
const BEGIN = 'begin_PSTH_circular_stimulus_of_variable_radius_experiment';
const END = 'end_PSTH_circular_stimulus_of_variable_radius_experiment';

const work = mkdtempSync(join(tmpdir(), 'tessivo-front-ends-'));
const { browser, errors, openPage } = await startChromium(chromiumPath, htmlPath);
const viewport = { width: 1280, height: 800 };

// A file chosen in the page's file field; the alert's text after it.
async function chooseFile(page, name, bytes) {
  const path = join(work, name);
  writeFileSync(path, bytes);
  await page.evaluate(() => { document.getElementById('alert').hidden = true; });
  await (await page.$('#load-file')).uploadFile(path);
  await page.waitForFunction(() => !document.getElementById('alert').hidden || /loaded/i.test(document.getElementById('status').textContent));
  return page.evaluate(() => (document.getElementById('alert').hidden ? '' : document.getElementById('alert-text').textContent));
}

// A value typed into a parameter's field and confirmed with Enter.
async function type(page, key, value) {
  // Focused first: a field in focus keeps what is typed into it.
  await page.focus('#p-' + key + '-number');
  await page.evaluate((k) => { document.getElementById('p-' + k + '-number').value = ''; }, key);
  await page.type('#p-' + key + '-number', value);
  await page.keyboard.press('Enter');
}

try {
  {
    const page = await openPage(viewport);
    const typed = casesOf('typed');
    for (const [key, value] of typed) await type(page, key, value);
    const shown = await page.evaluate((keys) => ({
      values: keys.map((k) => window.tessivo.get(k)),
      fields: keys.map((k) => document.getElementById('p-' + k + '-number').value),
      psth: window.tessivo.psth(),
      saved: window.tessivo.save(),
    }), typed.map((c) => c[0]));
    check('typed values are stored as the table says, and the fields show them',
      typed.every(([, , stored], i) => shown.values[i] === Number(stored) && shown.fields[i] === String(Number(stored))),
      JSON.stringify(shown.fields));
    await page.close();
    const fresh = await openPage(viewport);
    const alert = await chooseFile(fresh, 'typed.txt', shown.saved);
    const loaded = await fresh.evaluate(() => window.tessivo.psth());
    check('typed values saved and loaded back give the bins that were shown',
      alert === '' && loaded.length === shown.psth.length && loaded.every((v, i) => Object.is(v, shown.psth[i])), alert);
    await fresh.close();
  }

  for (const [moves, offBin, begin, end] of casesOf('ends')) {
    const page = await openPage(viewport);
    for (const move of moves.split(' ')) {
      const [key, position] = move.split('=');
      await page.evaluate((k, p) => {
        const range = document.getElementById('p-' + k);
        range.value = p;
        range.dispatchEvent(new Event('input', { bubbles: true }));
        range.dispatchEvent(new Event('change', { bubbles: true }));
      }, key === 'PSTHBegin' ? BEGIN : key === 'PSTHEnd' ? END : key, position);
    }
    const got = await page.evaluate((b, e) => ({
      offBin: window.tessivo.readouts().StimulusOffBin, begin: window.tessivo.get(b), end: window.tessivo.get(e),
      readout: document.getElementById('readouts-CircularStimulusExperiment').textContent,
      saved: window.tessivo.save(),
    }), BEGIN, END);
    const words = Number(end) > Number(begin) ? `bins ${begin} to ${Number(end) - 1}` : `no bins (the range ${begin} to ${end} is empty)`;
    check(`${moves}: the averaging range is held within the switch-off bin`, got.offBin === Number(offBin)
      && got.begin === Number(begin) && got.end === Number(end) && got.readout.includes(words), JSON.stringify(got));
    await page.close();
    const fresh = await openPage(viewport);
    await chooseFile(fresh, 'ends.txt', got.saved);
    const back = await fresh.evaluate((b, e) => [window.tessivo.get(b), window.tessivo.get(e)], BEGIN, END);
    check(`${moves}: the saved file gives the same averaging range back`, back[0] === Number(begin) && back[1] === Number(end),
      JSON.stringify(back));
    await fresh.close();
  }

  {
    const page = await openPage(viewport);
    await type(page, 'DistanceToSoma', '25');
    const before = await page.evaluate(() => window.tessivo.save());
    for (const [what, text, says] of casesOf('refused')) {
      const alert = await chooseFile(page, 'case.txt', unescaped(text));
      const after = await page.evaluate(() => window.tessivo.save());
      check(`${what}: refused by the page with its message, nothing changed`,
        alert.startsWith('\u201ccase.txt\u201d: ') && alert.includes(says) && alert.endsWith(' Nothing was changed.') && after === before, alert);
    }
    await page.close();
  }
  check('no script error', errors.length === 0, errors.slice(0, 5).join(' | '));
} catch (e) {
  failed(e);
} finally {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}
finish('The page agrees with the table of cases every front end shares.');
