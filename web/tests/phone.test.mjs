// The page on a phone (390x844, touch, three device pixels per CSS pixel)
// and a tablet, in Debian's chromium, headless, with every network request
// refused: the picture and the average stay in view while a slider far down
// moves, the page's last one too, and so with the phone turned sideways; a
// finger moves a small spot from inside it, and a grating mid-drag is drawn
// as itself; the experiment's result comes into view, is said in words and
// gives the focus back to Run; a shared link brings back its parameters;
// plots are drawn at the screen's resolution; and axe-core finds nothing at
// 360, 390, 820 and 1280 pixels.
//
//   node phone.test.mjs BUILD/browser/tessivo.html CHROMIUM
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { axeViolations, check, failed, finish, modules, startChromium } from './harness.mjs';

const [htmlPath, chromiumPath] = process.argv.slice(2);
if (!htmlPath || !chromiumPath) {
  console.error('usage: node phone.test.mjs TESSIVO_HTML CHROMIUM');
  process.exit(2);
}
const axeSource = readFileSync(join(modules, 'axe-core/axe.min.js'), 'utf8');


const { browser, refused, errors, openPage } = await startChromium(chromiumPath, htmlPath);
const phone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };

const inView = (box, height) => box && box.y >= 0 && box.y + box.height <= height;
const frames = (page, n = 2) => page.evaluate((k) => new Promise((done) => {
  const step = (i) => (i ? requestAnimationFrame(() => step(i - 1)) : done());
  step(k);
}), n);

try {
  const page = await openPage(phone);
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(({ x, y }) => ({ x, y })) });

  // A slider down the page moves (by its keys: a finger's swipe on the
  // page would leave the page scrolling on after it), one in the middle and
  // the last one on the page: the picture and the average stay on screen,
  // the slider is not under them, and the average follows.
  const lastSlider = await page.evaluate(() => {
    const shown = [...document.querySelectorAll('#groups input[type=range]')].filter((e) => e.offsetParent && !e.disabled);
    const lowest = shown.reduce((a, b) => (b.getBoundingClientRect().top > a.getBoundingClientRect().top ? b : a));
    return lowest.id;
  });
  const box = async (selector) => (await page.$(selector)).boundingBox();
  for (const id of ['p-SpontaneousActivity', lastSlider]) {
    const slider = await page.$('#' + id);
    await slider.evaluate((e) => e.scrollIntoView({ block: 'end' }));
    await slider.focus();
    const averageBefore = await page.$eval('#average', (e) => e.textContent);
    for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowLeft');
    await frames(page);
    const mid = { view: await box('#view'), average: await box('#average'), dock: await box('.views'), slider: await box('#' + id),
      shown: await page.$eval('#average', (e) => e.textContent), before: averageBefore, scroll: await page.evaluate(() => window.scrollY) };
    check(`on a phone the picture and the average stay in view while ${id} far down moves`,
      mid.scroll > 400 && inView(mid.view, phone.height) && inView(mid.average, phone.height) && mid.average.x + mid.average.width <= phone.width
      && mid.slider.y >= mid.dock.y + mid.dock.height && mid.slider.y + mid.slider.height <= phone.height + 1 && mid.shown !== averageBefore,
      JSON.stringify(mid));
    for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowRight');
  }
  check('the last slider on the phone page is one of the last parameters', /^p-(end|begin)_PSTH/.test(lastSlider), lastSlider);
  await page.evaluate(() => window.tessivo.set('SpontaneousActivity', 30));

  // A screen reader hears one sentence once the average settles, not every
  // step: the large number is no live region.
  const spoken = await page.evaluate(async () => {
    const big = document.getElementById('average');
    const live = big.closest('[aria-live], [role=status], [role=alert], output');
    const announce = document.getElementById('average-announce');
    const changes = [];
    new MutationObserver(() => changes.push(announce.textContent)).observe(announce, { childList: true, characterData: true, subtree: true });
    const range = document.getElementById('p-SpontaneousActivity');
    for (let i = 0; i < 20; ++i) {
      range.value = String(10 + i);
      range.dispatchEvent(new Event('input', { bubbles: true }));
      await new Promise((done) => setTimeout(done, 30));
    }
    range.dispatchEvent(new Event('change', { bubbles: true }));
    await new Promise((done) => setTimeout(done, 1000));
    window.tessivo.set('SpontaneousActivity', 30);
    return { live: live ? live.id || live.tagName : '', changes, polite: announce.getAttribute('aria-live') };
  });
  check('the large number is outside every live region', spoken.live === '', spoken.live);
  check('one polite sentence once the average settled', spoken.polite === 'polite' && spoken.changes.length === 1
    && /^Average spike frequency: [\d.]+ spikes per second$/.test(spoken.changes[0]), JSON.stringify(spoken));

  // A spot of radius 10 moved by a finger that lands inside it, off its
  // centre: it moves, and keeps its size.
  await page.evaluate(() => { window.tessivo.set('RadiusOfStimulus', 10); window.tessivo.view(2); window.scrollTo(0, 0); });
  await frames(page);
  const view = await (await page.$('#view')).boundingBox();
  const at = (x, y) => ({ x: view.x + x * view.width / 500, y: view.y + y * view.height / 500 });
  const before = await page.evaluate(() => [window.tessivo.get('StimulusXOffset'), window.tessivo.get('StimulusYOffset')]);
  const from = at(250 + 6, 220 - 4);
  await touch('touchStart', [from]);
  for (let i = 1; i <= 5; ++i) await touch('touchMove', [{ x: from.x + 6 * i, y: from.y + 3 * i }]);
  await touch('touchEnd', []);
  const after = await page.evaluate(() => ({ x: window.tessivo.get('StimulusXOffset'), y: window.tessivo.get('StimulusYOffset'), r: window.tessivo.get('RadiusOfStimulus') }));
  const perPixel = 500 / view.width;
  check('a finger inside a spot of radius 10 moves it and leaves its size',
    after.r === 10 && Math.abs(after.x - (before[0] + 30 * perPixel)) <= 1 && Math.abs(after.y - (before[1] - 15 * perPixel)) <= 1,
    JSON.stringify({ before, after, perPixel }));

  // The handle resizes it: a 44-pixel target beside the rim.
  const handle = await page.evaluate(() => {
    const r = document.getElementById('view').getBoundingClientRect();
    const per = 500 / r.width;
    const cx = 250 + Math.floor(window.tessivo.get('StimulusXOffset')), cy = 250 - Math.floor(window.tessivo.get('StimulusYOffset'));
    const radius = window.tessivo.get('RadiusOfStimulus');
    return { x: r.left + (cx + radius + 22 * per) / per, y: r.top + cy / per, per };
  });
  await touch('touchStart', [{ x: handle.x + 15, y: handle.y - 15 }]);
  for (let i = 1; i <= 4; ++i) await touch('touchMove', [{ x: handle.x + 15 + 5 * i, y: handle.y - 15 }]);
  await touch('touchEnd', []);
  const resized = await page.evaluate(() => window.tessivo.get('RadiusOfStimulus'));
  check('the handle, touched 15 pixels off its centre, resizes the spot', resized > 10 + 15 * handle.per, String(resized));

  // Two fingers pinch it larger.
  await page.evaluate(() => window.tessivo.set('RadiusOfStimulus', 40));
  await frames(page);
  const c = at(250, 220);
  await touch('touchStart', [{ x: c.x - 20, y: c.y }, { x: c.x + 20, y: c.y }]);
  for (let i = 1; i <= 5; ++i) await touch('touchMove', [{ x: c.x - 20 - 4 * i, y: c.y }, { x: c.x + 20 + 4 * i, y: c.y }]);
  await touch('touchEnd', []);
  const pinched = await page.evaluate(() => window.tessivo.get('RadiusOfStimulus'));
  check('a pinch resizes the spot by the fingers\' spread', pinched === 80, String(pinched));

  // A grating mid-drag is the grating itself: the picture during the drag
  // is the one the page draws for the same values once they are computed.
  await page.evaluate(() => { window.tessivo.set('StimulusType', 2); window.tessivo.set('RadiusOfStimulus', 12); window.tessivo.psth(); });
  await frames(page);
  const g0 = at(300, 300);
  await touch('touchStart', [g0]);
  for (let i = 1; i <= 4; ++i) await touch('touchMove', [{ x: g0.x + 5 * i, y: g0.y }]);
  await frames(page, 3);
  const grab = () => page.evaluate(() => {
    const v = document.getElementById('view');
    const d = v.getContext('2d').getImageData(0, 0, 500, 500).data;
    let sum = 0;
    for (let i = 0; i < d.length; i += 4) sum = (sum * 31 + d[i] * 7 + d[i + 1] * 3 + d[i + 2]) % 1000000007;
    return sum;
  });
  const midDrag = await grab();
  await touch('touchEnd', []);
  await page.evaluate(() => window.tessivo.psth());
  await frames(page);
  const released = await grab();
  const moved = await page.evaluate(() => window.tessivo.get('StimulusXOffset'));
  check('a grating being dragged is drawn as the grating', midDrag === released && moved !== after.x, `${midDrag} vs ${released}`);
  await page.evaluate(() => window.tessivo.set('StimulusType', 1));

  // The experiment, started by a tap far down the page: its result comes
  // into view, is said in words in the status line, and Run has the focus.
  await page.evaluate(() => window.tessivo.view(1));
  const run = await page.$('#run');
  await run.evaluate((e) => e.scrollIntoView({ block: 'end' }));
  const rb = await run.boundingBox();
  await page.touchscreen.tap(rb.x + rb.width / 2, rb.y + rb.height / 2);
  await page.waitForFunction(() => /Experiment finished/.test(document.getElementById('status').textContent), { timeout: 20000 }).catch(() => {});
  await frames(page);
  const result = await page.evaluate(() => ({
    status: document.getElementById('status').textContent,
    role: document.getElementById('status').getAttribute('role'),
    focus: document.activeElement.id,
    plot: document.getElementById('view-panel').getBoundingClientRect().toJSON(),
    page: window.tessivo.view(),
  }));
  check('the experiment\'s result is in view on the experiment view', result.page === 4 && inView(result.plot, phone.height), JSON.stringify(result.plot));
  check('the result is said in words in the status line', result.role === 'status'
    && /^Experiment finished: peak at radius \d+, (suppression index [\d.]+|no response above the spontaneous activity)$/.test(result.status), result.status);
  check('Run has the focus after the run', result.focus === 'run', result.focus);

  // Plots at the screen's resolution, their text no smaller than 12 pixels.
  const plot = await page.evaluate(() => {
    const v = document.getElementById('view');
    return { width: v.width, css: v.clientWidth, ratio: window.devicePixelRatio };
  });
  check('the experiment plot is drawn at the device\'s pixel ratio', plot.width === Math.round(plot.css * plot.ratio), JSON.stringify(plot));

  // A grating cannot run the experiment: Run says why before it is pressed.
  const grating = await page.evaluate(() => {
    window.tessivo.set('StimulusType', 2);
    return { disabled: document.getElementById('run').disabled, note: document.getElementById('experiment-grating').hidden ? '' : document.getElementById('experiment-grating').textContent };
  });
  check('with a grating Run is off and the page says why', grating.disabled && /grating/.test(grating.note), JSON.stringify(grating));
  await page.evaluate(() => window.tessivo.set('StimulusType', 1));

  // A link carries a set-up; Copy link makes one that gives it back.
  const link = await page.evaluate(() => { window.tessivo.set('DistanceToSoma', 22); return window.tessivo.link(); });
  const shared = await openPage(phone, '#StimulusType=2&RadiusOfStimulus=20&SpontaneousActivity=12.5');
  const fromLink = await shared.evaluate(() => ['StimulusType', 'RadiusOfStimulus', 'SpontaneousActivity', 'DistanceToSoma'].map((k) => window.tessivo.get(k)));
  // As a load takes them: 12.5 becomes the slider's 12.
  check('a shared link restores its parameters, the rest at their start-up values', JSON.stringify(fromLink) === '[2,20,12,18]', JSON.stringify(fromLink));
  await shared.close();
  const copied = await openPage(phone, link.slice(link.indexOf('#')));
  const fromCopy = await copied.evaluate(() => [window.tessivo.get('DistanceToSoma'), window.tessivo.get('SpontaneousActivity')]);
  check('the link the page makes gives its parameters back', fromCopy[0] === 22 && fromCopy[1] === 30, JSON.stringify(fromCopy));
  await copied.close();

  // A comma typed as the decimal separator.
  await page.evaluate(() => { window.tessivo.view(2); const f = document.getElementById('p-ExponentialDecay-number'); f.value = ''; f.scrollIntoView({ block: 'center' }); });
  await page.type('#p-ExponentialDecay-number', '0,125');
  await page.keyboard.press('Enter');
  const comma = await page.evaluate(() => window.tessivo.get('ExponentialDecay'));
  check('"0,125" typed into a number field is 0.125', comma === 0.125, String(comma));
  await page.close();

  // The phone turned sideways: the picture and the average docked beside
  // the parameters while the page's last slider moves.
  const sideways = { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
  const turned = await openPage(sideways);
  await turned.$eval('#' + lastSlider, (e) => e.scrollIntoView({ block: 'end' }));
  await turned.focus('#' + lastSlider);
  const turnedBefore = await turned.$eval('#average', (e) => e.textContent);
  for (let i = 0; i < 5; ++i) await turned.keyboard.press('ArrowLeft');
  await frames(turned);
  const side = await turned.evaluate(() => {
    const r = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
    return { view: r('view'), average: r('average'), shown: document.getElementById('average').textContent, scroll: window.scrollY,
      overflow: document.documentElement.scrollWidth - window.innerWidth };
  });
  check('turned sideways, the picture and the average stay in view while the last slider moves',
    side.scroll > 400 && inView(side.view, sideways.height) && inView(side.average, sideways.height) && side.shown !== turnedBefore
    && side.overflow <= 0, JSON.stringify(side));
  await turned.close();

  // Accessibility at four widths.
  for (const viewport of [{ width: 360, height: 740, isMobile: true, hasTouch: true }, phone,
    { width: 820, height: 1180, isMobile: true, hasTouch: true }, { width: 1280, height: 800 }]) {
    const p = await openPage(viewport);
    await p.addScriptTag({ content: axeSource });
    const axe = await axeViolations(p);
    check(`no WCAG 2 A or AA violation at ${viewport.width} pixels`, axe.length === 0, axe.join('; '));
    const overflow = await p.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    check(`nothing runs off the side at ${viewport.width} pixels`, overflow <= 0, String(overflow));
    if (viewport.width === 820) {
      const beside = await p.evaluate(() => {
        const v = document.getElementById('view').getBoundingClientRect(), l = document.getElementById('live-psth').getBoundingClientRect();
        return { view: v.toJSON(), live: l.toJSON() };
      });
      check('on a tablet the live response is beside the picture', beside.live.left >= beside.view.right && beside.live.top < beside.view.bottom,
        JSON.stringify(beside));
    }
    await p.close();
  }

  check('the page asked for nothing from the network', refused.length === 0, refused.slice(0, 5).join(' '));
  check('no script error', errors.length === 0, errors.slice(0, 5).join(' | '));
} catch (e) {
  failed(e);
} finally {
  await browser.close();
}
finish('The page works on a phone and a tablet.');
