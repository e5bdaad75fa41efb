// What the page's chromium tests share: the checks and how a test ends,
// chromium started as root can start it, and pages opened with the network
// refused and every script error collected.
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const require = createRequire(import.meta.url);
export const modules = resolve(import.meta.dirname, '../node_modules');
const puppeteer = require(join(modules, 'puppeteer-core'));

export const failures = [];
export function check(what, ok, detail = '') {
  if (ok) console.log(`ok   ${what}`);
  else { console.log(`FAIL ${what} ${detail}`); failures.push(what); }
}
// A check that threw: the test goes on to its end and fails there.
export function failed(e) {
  console.log('FAIL', e.stack || e);
  failures.push(String(e));
}
// Ends the process: status 1 when a check failed, else `success` said.
export function finish(success) {
  if (failures.length) {
    console.log(`${failures.length} checks failed`);
    process.exit(1);
  }
  console.log(success);
}
export const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

// Chromium with the page of `htmlPath`: `openPage(viewport, hash)` opens it
// and waits for the model; every address but the file's own is refused
// (and noted in `refused`), and every script error is noted in `errors`.
export async function startChromium(chromiumPath, htmlPath, extraArgs = []) {
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', ...extraArgs],
  });
  const url = pathToFileURL(resolve(htmlPath)).href;
  const refused = [];
  const errors = [];
  async function openPage(viewport, hash = '') {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      const u = request.url();
      if (u.startsWith('file:') || u.startsWith('data:') || u.startsWith('blob:')) request.continue();
      else { refused.push(u); request.abort('blockedbyclient'); }
    });
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await page.goto(url + hash, { waitUntil: 'load' });
    await page.evaluate(() => window.tessivo.ready);
    return page;
  }
  return { browser, url, refused, errors, openPage };
}

// The WCAG 2 A and AA violations axe-core finds on a page it was added to,
// each as "rule: count (first targets)".
export const axeViolations = (page) => page.evaluate(async () => {
  const r = await window.axe.run(document, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] } });
  return r.violations.map((v) => `${v.id}: ${v.nodes.length} (${v.nodes.slice(0, 2).map((n) => n.target.join(' ')).join(', ')})`);
});
