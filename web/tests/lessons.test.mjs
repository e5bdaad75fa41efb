// The lessons view in Debian's chromium, headless, with every network
// request refused: each built-in lesson walked step by step with a wrong and
// a right answer to every question, each verdict the one the session's
// checks give natively for the same values (the reference program walks the
// lessons the same way); the answers kept over a reload and "Start again";
// a broken lesson file refused with its lines named and nothing changed; a
// teacher's file shown as text; the reports; the keyboard, a phone and
// axe-core.
//
//   node lessons.test.mjs BUILD/browser/tessivo.html REFERENCE_PROGRAM CHROMIUM
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { axeViolations, check, failed, finish, modules, startChromium } from './harness.mjs';

const [htmlPath, referencePath, chromiumPath] = process.argv.slice(2);
if (!htmlPath || !referencePath || !chromiumPath) {
  console.error('usage: node lessons.test.mjs TESSIVO_HTML REFERENCE_PROGRAM CHROMIUM');
  process.exit(2);
}
const axeSource = readFileSync(join(modules, 'axe-core/axe.min.js'), 'utf8');
const reference = JSON.parse(execFileSync(referencePath, ['--lessons'], { maxBuffer: 1 << 26 }).toString());

const { browser, refused, errors, openPage } = await startChromium(chromiumPath, htmlPath);
const work = mkdtempSync(join(tmpdir(), 'tessivo-lessons-'));

// A fresh page: nothing kept from an earlier lesson, the start-up values.
const fresh = async (page) => {
  await page.evaluate(() => window.localStorage.clear());
  await page.reload({ waitUntil: 'load' });
  await page.evaluate(() => window.tessivo.ready);
};

// One answer given as a student gives it (the field filled or the option
// chosen, then Check or Keep): what the page shows beside it and says.
const answer = (page, q, kind, a) => page.evaluate((qi, k, given) => {
  const id = 'lesson-q' + qi;
  if (k === 'choice') document.getElementById(id + '-option' + given.option).click();
  else {
    const field = document.getElementById(id + '-answer');
    field.value = given.typed;
    field.dispatchEvent(new Event('input', { bubbles: true }));
  }
  document.getElementById(id + '-check').click();
  const feedback = document.getElementById(id + '-feedback');
  return { words: feedback.textContent, verdict: feedback.dataset.verdict, status: document.getElementById('status').textContent };
}, q, kind, a);

const shown = (page) => page.evaluate(() => ({
  position: document.getElementById('lesson-position').textContent,
  title: document.getElementById('lesson-title').textContent,
  status: document.getElementById('status').textContent,
  setUp: !document.getElementById('lesson-setup').hidden,
}));

try {
  const page = await openPage({ width: 1280, height: 800 });
  await fresh(page);

  const titles = await page.evaluate(() => window.tessivo.lessons());
  check('tessivo.lessons() gives the built-in lessons\' titles in order', JSON.stringify(titles) === JSON.stringify(reference.lessons.map((l) => l.title))
    && titles.length >= 1, JSON.stringify(titles));

  // By keyboard: from the tuning view's tab the right arrow reaches the
  // lessons, and the list is its first group.
  await page.focus('#tab-5');
  await page.keyboard.press('ArrowRight');
  const opened = await page.evaluate(() => {
    const groups = [...document.getElementById('groups').children].filter((g) => g.getBoundingClientRect().height > 0)
      .sort((a, b) => a.getBoundingClientRect().top - b.getBoundingClientRect().top || a.getBoundingClientRect().left - b.getBoundingClientRect().left);
    return { page: window.tessivo.view(), focus: document.activeElement.id, selected: document.getElementById('tab-6').getAttribute('aria-selected'),
      first: groups[0] && groups[0].id, list: [...document.querySelectorAll('#lesson-list button')].map((b) => b.textContent) };
  });
  check('the right arrow on the tabs opens the lessons view, its group first', opened.page === 6 && opened.focus === 'tab-6'
    && opened.selected === 'true' && opened.first === 'group-Lessons', JSON.stringify(opened));
  check('the view lists every built-in lesson', JSON.stringify(opened.list) === JSON.stringify(titles), JSON.stringify(opened.list));
  await page.keyboard.press('ArrowRight');
  check('the right arrow wraps from the lessons to the first view', await page.evaluate(() => window.tessivo.view()) === 1);

  // Each built-in lesson from the start-up values, as the reference walks it.
  for (const [index, lesson] of reference.lessons.entries()) {
    await fresh(page);
    await page.evaluate(() => window.tessivo.view(6));
    await page.evaluate((i) => document.querySelectorAll('#lesson-list button')[i].click(), index);
    const start = await shown(page);
    check(`"${lesson.title}" opens at step 1 and says so`, start.title === lesson.title && start.position === `Step 1 of ${lesson.steps.length}`
      && start.status.endsWith(lesson.steps[0].words), JSON.stringify(start));
    const mismatches = [];
    let rights = 0, wrongs = 0;
    for (const [s, step] of lesson.steps.entries()) {
      const here = await shown(page);
      if (here.position !== `Step ${s + 1} of ${lesson.steps.length}` || here.setUp !== step.setUp) mismatches.push(`step ${s + 1}: ${JSON.stringify(here)}`);
      if (s > 0 && here.status !== step.words) mismatches.push(`step ${s + 1} said ${JSON.stringify(here.status)}, not ${JSON.stringify(step.words)}`);
      if (step.setUp) {
        await page.click('#lesson-setup');
        const said = await page.evaluate(() => document.getElementById('status').textContent);
        if (!said.startsWith(`Step ${s + 1} set up.`)) mismatches.push(`set-up of step ${s + 1} said ${JSON.stringify(said)}`);
      }
      for (const [q, question] of step.questions.entries()) {
        for (const a of question.answers) {
          const got = await answer(page, q, question.kind, a);
          if (got.words !== a.words || got.status !== a.words || got.verdict !== a.outcome) {
            mismatches.push(`step ${s + 1} question ${q + 1} ${JSON.stringify(a.typed)}: ${JSON.stringify(got)}, wanted ${JSON.stringify(a.words)}`);
          }
          if (got.verdict === 'right') ++rights;
          if (got.verdict === 'wrong') ++wrongs;
        }
      }
      if (s + 1 < lesson.steps.length) await page.click('#lesson-next');
    }
    check(`"${lesson.title}": every step set up and every verdict the session's`, mismatches.length === 0, mismatches.slice(0, 4).join(' | '));
    const checked = lesson.steps.some((st) => st.questions.some((qq) => qq.kind !== 'text'));
    check(`"${lesson.title}": right and wrong answers both met`, !checked || (rights > 0 && wrongs > 0), `${rights} right, ${wrongs} wrong`);
  }

  // The answers of the first lesson kept over a reload, at the step left on.
  const first = reference.lessons[0];
  await fresh(page);
  await page.evaluate(() => window.tessivo.view(6));
  const untouched = await page.evaluate(() => window.tessivo.save());
  await page.click('#lesson-list button');
  const q0 = first.steps[0].questions[0];
  const given = q0 && q0.answers[q0.answers.length - 1];
  if (given) await answer(page, 0, q0.kind, given);
  if (first.steps.length > 1) await page.click('#lesson-next');
  await page.reload({ waitUntil: 'load' });
  await page.evaluate(() => window.tessivo.ready);
  await page.evaluate(() => window.tessivo.view(6));
  const back = await shown(page);
  check('after a reload the lesson is open again at the step it was left on', back.title === first.title
    && back.position === `Step ${Math.min(2, first.steps.length)} of ${first.steps.length}`, JSON.stringify(back));
  if (first.steps.length > 1) await page.click('#lesson-prev');
  if (given) {
    const kept = await page.evaluate((k) => {
      const field = document.getElementById(k === 'choice' ? 'lesson-q0-option0' : 'lesson-q0-answer');
      const feedback = document.getElementById('lesson-q0-feedback');
      const chosen = document.querySelector('input[name=lesson-q0]:checked');
      return { value: field.value, chosen: chosen ? Number(chosen.value) : -1, verdict: feedback.dataset.verdict, words: feedback.textContent };
    }, q0.kind);
    check('after a reload the answer and its verdict are back', (q0.kind === 'choice' ? kept.chosen === given.option : kept.value === given.typed)
      && kept.verdict === given.outcome && kept.words.length > 0, JSON.stringify(kept));
  }
  await page.click('#lesson-restart');
  const again = await page.evaluate(() => ({ position: document.getElementById('lesson-position').textContent,
    fields: [...document.querySelectorAll('#lesson-questions input[type=text], #lesson-questions textarea')].map((f) => f.value).join(''),
    feedback: [...document.querySelectorAll('.lesson-feedback')].map((f) => f.textContent).join(''),
    kept: Object.keys(window.localStorage).filter((k) => k.startsWith('tessivo-lesson-progress:')).length }));
  check('"Start again" forgets every answer and goes back to step 1', again.position.startsWith('Step 1 of') && again.fields === ''
    && again.feedback === '' && again.kept === 0, JSON.stringify(again));

  // The reports: one page of HTML without script, and text.
  if (given) await answer(page, 0, q0.kind, given);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: work });
  const fileNamed = async (name) => {
    for (let i = 0; i < 100 && !readdirSync(work).includes(name); ++i) await new Promise((r) => setTimeout(r, 50));
    return readFileSync(join(work, name), 'utf8');
  };
  await page.click('#lesson-report-html');
  const html = await fileNamed(`tessivo-lesson-${first.id}.html`);
  await page.click('#lesson-report-text');
  const textReport = await fileNamed(`tessivo-lesson-${first.id}.txt`);
  const typedShown = !given || q0.kind === 'choice' || textReport.includes(given.typed);
  check('the HTML report is a page of its own with the lesson\'s title and no script', /^<!doctype html>/i.test(html.trimStart())
    && html.includes(first.title.replace(/&/g, '&amp;')) && !/<script/i.test(html), html.slice(0, 200));
  check('the text report names the lesson and the answer given', textReport.includes(first.title) && typedShown, textReport.slice(0, 300));

  // A teacher's files: a broken one refused with its lines named, nothing
  // changed; a sound one shown as text, never as markup.
  await page.click('#lesson-close');
  check('opening, answering and closing a lesson without "Set up this step" leaves the parameters as they were',
    await page.evaluate(() => window.tessivo.save()) === untouched);
  const broken = join(work, 'broken.lesson');
  writeFileSync(broken, '# A broken lesson\n\n## First step\n@set NoSuchParameter = 3\n@frobnicate now\n@set RadiusOfStimulus = 5\n');
  const before = await page.evaluate(() => window.tessivo.save());
  await (await page.$('#lesson-file')).uploadFile(broken);
  await page.waitForFunction(() => /broken\.lesson/.test(document.getElementById('alert-text').textContent), { timeout: 5000 }).catch(() => {});
  const refusal = await page.evaluate(() => ({ alert: document.getElementById('alert-text').textContent,
    problems: [...document.querySelectorAll('#lesson-problems li')].map((li) => li.textContent),
    listShown: !document.getElementById('lesson-choose').hidden, save: window.tessivo.save() }));
  check('a broken lesson file is refused, its lines named', /broken\.lesson/.test(refusal.alert) && /line 4/.test(refusal.alert) && /line 5/.test(refusal.alert)
    && refusal.problems.length >= 2 && refusal.problems.every((p) => /^Line \d+: /.test(p)), JSON.stringify(refusal));
  check('a broken lesson file changes nothing', refusal.listShown && refusal.save === before);
  const binary = join(work, 'picture.lesson');
  writeFileSync(binary, Buffer.from([0x23, 0x20, 0x41, 0x00, 0xff, 0x0a]));
  await (await page.$('#lesson-file')).uploadFile(binary);
  await page.waitForFunction(() => /picture\.lesson/.test(document.getElementById('alert-text').textContent), { timeout: 5000 }).catch(() => {});
  const binaryRefusal = await page.evaluate(() => document.getElementById('alert-text').textContent);
  check('a binary file is refused', /picture\.lesson/.test(binaryRefusal) && /nothing was changed/.test(binaryRefusal), binaryRefusal);

  const own = join(work, 'our class.lesson');
  writeFileSync(own, '# Our <b>class</b>\n\nIntro with <img src=x onerror="window.hacked=1">.\n\n## Look\nA **strong** <script>window.hacked=2</script> word.\n'
    + '@do Move the <i>spot</i>.\n@ask choice: Which is <u>right</u>?\n@option <em>this</em>\n@option* that\n@hint Look <i>closely</i>.\n@right Well done.\n@wrong No.\n'
    + '@ask text: Say it <br>.\n');
  await (await page.$('#lesson-file')).uploadFile(own);
  await page.waitForFunction(() => !document.getElementById('lesson-open').hidden, { timeout: 5000 }).catch(() => {});
  const ownShown = await page.evaluate(() => ({ title: document.getElementById('lesson-title').textContent,
    text: document.getElementById('lesson-step-text').textContent, task: document.getElementById('lesson-task').textContent,
    elements: document.querySelectorAll('#group-Lessons img, #group-Lessons script, #group-Lessons b, #group-Lessons i, #group-Lessons u, #group-Lessons em, #group-Lessons br').length,
    hacked: window.hacked, options: [...document.querySelectorAll('#lesson-questions .check')].map((l) => l.textContent.trim()) }));
  check('a teacher\'s file opens, every text shown as text', ownShown.title === 'Our <b>class</b>' && ownShown.text.includes('<script>window.hacked=2</script>')
    && ownShown.task.includes('<i>spot</i>') && ownShown.elements === 0 && ownShown.hacked === undefined
    && ownShown.options.join('|') === '<em>this</em>|that', JSON.stringify(ownShown));
  await page.click('#lesson-q0-hint-button');
  const hint = await page.evaluate(() => ({ text: document.getElementById('lesson-q0-hint').textContent, hidden: document.getElementById('lesson-q0-hint').hidden,
    expanded: document.getElementById('lesson-q0-hint-button').getAttribute('aria-expanded'), status: document.getElementById('status').textContent }));
  check('"Hint" shows the hint and says it', !hint.hidden && hint.text === 'Hint: Look <i>closely</i>.' && hint.expanded === 'true'
    && hint.status === hint.text, JSON.stringify(hint));
  const wrongChoice = await answer(page, 0, 'choice', { option: 0 });
  const rightChoice = await answer(page, 0, 'choice', { option: 1 });
  check('a teacher\'s choice question is checked with its feedback', wrongChoice.verdict === 'wrong' && /No\./.test(wrongChoice.words)
    && rightChoice.verdict === 'right' && /Well done\./.test(rightChoice.words), JSON.stringify([wrongChoice, rightChoice]));
  const kept = await page.evaluate(() => Object.keys(window.localStorage).filter((k) => k.startsWith('tessivo-lesson-progress:file:')));
  check('a file\'s answers are kept under its name', kept.join() === 'tessivo-lesson-progress:file:our class', kept.join());

  // A number typed with the keyboard and Enter, into the first number
  // question of the built-in lessons.
  const numbered = reference.lessons.findIndex((l) => l.steps[0].questions.some((qq) => qq.kind === 'number'));
  if (numbered >= 0) {
    const lesson = reference.lessons[numbered];
    const qi = lesson.steps[0].questions.findIndex((qq) => qq.kind === 'number');
    await fresh(page);
    await page.evaluate(() => window.tessivo.view(6));
    await page.evaluate((i) => document.querySelectorAll('#lesson-list button')[i].click(), numbered);
    if (lesson.steps[0].setUp) await page.click('#lesson-setup');
    await page.focus(`#lesson-q${qi}-answer`);
    await page.keyboard.type('abc');
    await page.keyboard.press('Enter');
    const notANumber = await page.evaluate((i) => document.getElementById(`lesson-q${i}-feedback`).textContent, qi);
    check('a number question takes only a number', /Please enter a number/.test(notANumber), notANumber);
    const a = lesson.steps[0].questions[qi].answers[1];
    await page.click(`#lesson-q${qi}-answer`, { clickCount: 3 });
    await page.keyboard.type(a.typed.replace('.', ','));
    await page.keyboard.press('Enter');
    const byKeys = await page.evaluate((i) => document.getElementById(`lesson-q${i}-feedback`).textContent, qi);
    check('a number typed with a decimal comma and Enter is checked', byKeys === a.words, `${byKeys} vs ${a.words}`);
  }

  await page.addScriptTag({ content: axeSource });
  const axe = await axeViolations(page);
  check('no WCAG 2 A or AA violation on the lessons view', axe.length === 0, axe.join('; '));
  await page.close();

  // A phone: the lesson first under the docked picture, nothing off the
  // side, every control at least 44 pixels tall.
  const phone = await openPage({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
  await fresh(phone);
  await phone.evaluate(() => window.tessivo.view(6));
  await phone.evaluate(() => document.querySelector('#lesson-list button').click());
  const layout = await phone.evaluate(() => {
    const groups = [...document.getElementById('groups').children].filter((g) => g.getBoundingClientRect().height > 0)
      .sort((a, b) => a.getBoundingClientRect().top - b.getBoundingClientRect().top).map((g) => g.id);
    const small = [...document.querySelectorAll('#group-Lessons button, #group-Lessons input, #group-Lessons summary, #group-Lessons textarea, #group-Lessons label.check, .tabs [role=tab]')]
      .filter((e) => { const r = e.getBoundingClientRect(); return r.width > 0 && (r.height < 44 || r.width < 44); }).map((e) => e.id || e.textContent.trim());
    return { first: groups[0], small, overflow: document.documentElement.scrollWidth - window.innerWidth };
  });
  check('on a phone the lesson comes first and nothing runs off the side', layout.first === 'group-Lessons' && layout.overflow <= 0, JSON.stringify(layout));
  check('on a phone every lesson control is at least 44 pixels', layout.small.length === 0, layout.small.join());
  await phone.addScriptTag({ content: axeSource });
  const phoneAxe = await axeViolations(phone);
  check('no WCAG 2 A or AA violation on the lessons view on a phone', phoneAxe.length === 0, phoneAxe.join('; '));
  await phone.close();

  check('the page asked for nothing from the network', refused.length === 0, refused.slice(0, 5).join(' '));
  check('no script error', errors.length === 0, errors.slice(0, 5).join(' | '));
} catch (e) {
  failed(e);
} finally {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}
finish('The lessons view walks every built-in lesson with the session\'s verdicts, by keyboard, on a phone and for a screen reader.');
