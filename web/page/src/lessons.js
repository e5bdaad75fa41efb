// The lessons view: the built-in lessons and a teacher's own file, a
// lesson's introduction and steps, "Set up this step" (the step's values
// applied as a load applies a file), its questions checked by the model's
// own numbers, the answers kept in the browser's storage per lesson, and the
// report to hand in. Every text of a lesson is shown as text, never as
// markup: a lesson file is the teacher's, the page is the student's.
import { store } from './store.js';
import { $, button, input, on, setStatus, showAlert, hideAlert } from './dom.js';
import { flush } from './compute.js';
import { loadContent } from './files.js';

/** @typedef {import('./core.js').Lesson} Lesson */
/** @typedef {import('./core.js').LessonQuestion} LessonQuestion */
/** @typedef {import('./core.js').LessonAnswer} LessonAnswer */
/** @typedef {import('./core.js').LessonVerdict} LessonVerdict */

// Where the browser keeps a lesson's progress (by the lesson's id) and
// which lesson was open, with a file lesson's text, for the next visit.
const PROGRESS_KEY = 'tessivo-lesson-progress:';
const OPEN_KEY = 'tessivo-lesson-open';
// A file far larger than any lesson is refused before it is read.
const READ_LIMIT = 1 << 20;

/** @param {string} key @returns {string | null} */
function stored(key) {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}
/** @param {string} key @param {string | null} value */
function keep(key, value) {
  try {
    if (value === null) window.localStorage.removeItem(key);
    else window.localStorage.setItem(key, value);
  } catch {
    // Storage refused (private browsing, full): the lesson goes on, unkept.
  }
}

/** The view's controls, built once; the lesson open at the last visit comes back. */
export function buildLessons() {
  const fs = document.createElement('fieldset');
  fs.id = 'group-Lessons';
  fs.innerHTML = '<legend>Lessons</legend>'
    + '<div id="lesson-choose">'
    + '<p class="hint">Guided activities: each step sets the neuron and the stimulus up, asks you to try something, '
    + 'and checks your answer with the model\u2019s own numbers.</p>'
    + '<ul id="lesson-list" class="lesson-list" aria-label="Built-in lessons"></ul>'
    + '<div class="group-actions"><input type="file" id="lesson-file" accept=".lesson,.txt,text/plain" class="visually-hidden" '
    + 'tabindex="-1" aria-label="Lesson file to open"><button type="button" id="lesson-open-file">Open lesson file\u2026</button></div>'
    + '<ul id="lesson-problems" class="lesson-problems" aria-label="Problems of the lesson file" hidden></ul>'
    + '</div>'
    + '<div id="lesson-open" hidden>'
    + '<h3 id="lesson-title"></h3>'
    + '<details id="lesson-intro" class="lesson-intro"><summary>Introduction</summary><div id="lesson-intro-text"></div></details>'
    + '<div class="lesson-nav" role="group" aria-label="Steps">'
    + '<button type="button" id="lesson-prev">Previous step</button>'
    + '<p id="lesson-position" class="lesson-position"></p>'
    + '<button type="button" id="lesson-next">Next step</button></div>'
    + '<section id="lesson-step" class="lesson-step" aria-labelledby="lesson-step-title">'
    + '<h4 id="lesson-step-title" tabindex="-1"></h4><div id="lesson-step-text"></div>'
    + '<p id="lesson-task" class="note"></p>'
    + '<div class="group-actions"><button type="button" id="lesson-setup" class="primary">Set up this step</button></div>'
    + '<details id="lesson-settings-more" class="lesson-settings"><summary>What it sets</summary><p id="lesson-settings" class="hint"></p></details>'
    + '<div id="lesson-questions"></div></section>'
    + '<div class="group-actions"><button type="button" id="lesson-report-html">Report (HTML)</button>'
    + '<button type="button" id="lesson-report-text">Report (text)</button>'
    + '<button type="button" id="lesson-restart">Start again</button>'
    + '<button type="button" id="lesson-close">All lessons</button></div>'
    + '</div>';
  $('groups').append(fs);
  const list = $('lesson-list');
  for (const l of store.api.lessons()) {
    const li = document.createElement('li');
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = l.title;
    on(b, 'click', () => openBuiltIn(l.id, true));
    li.append(b);
    list.append(li);
  }
  const field = input('lesson-file');
  on(button('lesson-open-file'), 'click', () => field.click());
  on(field, 'change', async () => {
    const file = field.files && field.files[0];
    field.value = '';
    if (!file) return;
    if (file.size > READ_LIMIT) {
      refuse(file.name, [{ line: 0, message: 'the file is ' + file.size + ' bytes, far more than a lesson' }]);
      return;
    }
    openFile(file.name, new Uint8Array(await file.arrayBuffer()));
  });
  on(button('lesson-prev'), 'click', () => go(store.lesson.step - 1));
  on(button('lesson-next'), 'click', () => go(store.lesson.step + 1));
  on(button('lesson-setup'), 'click', () => setUp());
  on(button('lesson-restart'), 'click', () => restart());
  on(button('lesson-close'), 'click', () => close());
  on(button('lesson-report-html'), 'click', () => report(0));
  on(button('lesson-report-text'), 'click', () => report(1));
  reopen();
}

// The lesson open at the last visit, at the step it was left on.
function reopen() {
  const raw = stored(OPEN_KEY);
  if (!raw) return;
  try {
    const open = JSON.parse(raw);
    if (open && typeof open.file === 'string' && typeof open.name === 'string') {
      openFile(open.name, new TextEncoder().encode(open.file), false);
    } else if (open && typeof open.id === 'string') {
      openBuiltIn(open.id, false);
    }
  } catch {
    keep(OPEN_KEY, null);
  }
}

// A model restarted after a failure has no lesson open: the lesson and
// its kept answers go back into it before it is asked about them.
function lessonApi() {
  const api = store.api;
  const l = store.lesson;
  if (!l.open || !l.source || l.openedIn === api) return api;
  const opened = 'file' in l.source ? api.lessonOpenBytes(new TextEncoder().encode(l.source.file), l.open.id)
    : api.lessonOpenBuiltIn(l.source.id);
  const saved = stored(PROGRESS_KEY + l.open.id);
  if (opened.lesson && saved) api.lessonRestore(saved);
  api.lessonGo(l.step);
  l.openedIn = api;
  return api;
}

/** @param {string} id @param {boolean} say */
function openBuiltIn(id, say) {
  const opened = store.api.lessonOpenBuiltIn(id);
  if (!opened.lesson) {
    keep(OPEN_KEY, null);
    return;
  }
  keep(OPEN_KEY, JSON.stringify({ id }));
  store.lesson.source = { id };
  show(opened.lesson, say);
}

/** @param {string} name @param {Uint8Array} bytes @param {boolean} [say] */
function openFile(name, bytes, say = true) {
  // A file's lesson is kept by its name: the same file opened again finds
  // its answers.
  const id = 'file:' + name.replace(/\.[^.]*$/, '');
  const opened = store.api.lessonOpenBytes(bytes, id);
  if (!opened.lesson) {
    refuse(name, opened.problems);
    return;
  }
  hideAlert();
  const source = { name, file: new TextDecoder().decode(bytes) };
  keep(OPEN_KEY, JSON.stringify(source));
  store.lesson.source = source;
  show(opened.lesson, say);
}

/** @param {string} name @param {Array<{ line: number, message: string }>} problems */
function refuse(name, problems) {
  const said = problems.map((p) => (p.line > 0 ? 'line ' + p.line + ': ' : '') + p.message).join('; ');
  showAlert('\u201c' + name + '\u201d cannot be used as a lesson (' + said + '); nothing was changed.');
  showProblems(problems);
}

/** @param {Array<{ line: number, message: string }>} problems */
function showProblems(problems) {
  const list = $('lesson-problems');
  list.textContent = '';
  for (const p of problems) {
    const li = document.createElement('li');
    li.textContent = (p.line > 0 ? 'Line ' + p.line + ': ' : '') + p.message;
    list.append(li);
  }
  list.hidden = problems.length === 0;
}

// A lesson opened: its answers from the last visit, if any, and the step
// it was left on.
/** @param {Lesson} lesson @param {boolean} say */
function show(lesson, say) {
  const saved = stored(PROGRESS_KEY + lesson.id);
  if (saved) store.api.lessonRestore(saved);
  store.lesson.open = lesson;
  store.lesson.openedIn = store.api;
  store.lesson.step = store.api.lessonProgress().step;
  showProblems([]);
  $('lesson-choose').hidden = true;
  $('lesson-open').hidden = false;
  $('lesson-title').textContent = lesson.title;
  const intro = $('lesson-intro-text');
  paragraphs(intro, lesson.introduction);
  $('lesson-intro').hidden = lesson.introduction.length === 0;
  render();
  if (say) {
    setStatus('Lesson \u201c' + lesson.title + '\u201d, ' + lesson.steps.length + ' steps. ' + lessonApi().lessonStepWords(store.lesson.step));
    const next = button('lesson-next');
    if (next.disabled) $('lesson-step-title').focus();
    else next.focus();
  }
}

/** @param {HTMLElement} host @param {string[]} texts */
function paragraphs(host, texts) {
  host.textContent = '';
  for (const t of texts) {
    const p = document.createElement('p');
    p.textContent = t;
    host.append(p);
  }
}

/** @param {number} n */
function go(n) {
  const lesson = store.lesson.open;
  if (!lesson || n < 0 || n >= lesson.steps.length) return;
  lessonApi().lessonGo(n);
  store.lesson.step = n;
  save();
  render();
  // At the first or last step its button is off: the focus goes to the
  // step's title rather than to nowhere.
  const focus = document.activeElement;
  if (focus instanceof HTMLButtonElement && focus.disabled) $('lesson-step-title').focus();
  setStatus(lessonApi().lessonStepWords(n));
}

// The step on show, with the answers given to its questions.
function render() {
  const lesson = store.lesson.open;
  if (!lesson) return;
  const n = store.lesson.step;
  const step = lesson.steps[n];
  $('lesson-position').textContent = 'Step ' + (n + 1) + ' of ' + lesson.steps.length;
  button('lesson-prev').disabled = n === 0;
  button('lesson-next').disabled = n + 1 >= lesson.steps.length;
  /** @type {HTMLDetailsElement} */ ($('lesson-intro')).open = n === 0;
  $('lesson-step-title').textContent = step.title;
  paragraphs($('lesson-step-text'), step.text);
  $('lesson-task').textContent = step.task ? 'Try it: ' + step.task : '';
  $('lesson-task').hidden = !step.task;
  button('lesson-setup').hidden = step.settings.length === 0;
  $('lesson-settings-more').hidden = step.settings.length === 0;
  $('lesson-settings').textContent = step.setUp;
  const answers = lessonApi().lessonProgress().answers.filter((a) => a.step === n);
  const host = $('lesson-questions');
  host.textContent = '';
  step.questions.forEach((q, i) => host.append(questionBlock(n, i, q, answers.find((a) => a.question === i))));
}

/**
 * @param {number} stepIndex @param {number} i @param {LessonQuestion} q
 * @param {LessonAnswer | undefined} answer
 */
function questionBlock(stepIndex, i, q, answer) {
  const id = 'lesson-q' + i;
  const box = document.createElement('fieldset');
  box.className = 'lesson-question';
  const legend = document.createElement('legend');
  legend.textContent = q.prompt;
  box.append(legend);
  const feedback = document.createElement('p');
  feedback.id = id + '-feedback';
  feedback.className = 'lesson-feedback';
  /** @type {() => LessonVerdict | string} */
  let check;
  if (q.kind === 'choice') {
    const group = document.createElement('div');
    group.className = 'choices lesson-choices';
    q.options.forEach((o, k) => {
      const label = document.createElement('label');
      label.className = 'check';
      const radio = document.createElement('input');
      radio.type = 'radio';
      radio.name = id;
      radio.id = id + '-option' + k;
      radio.value = String(k);
      radio.checked = !!answer && answer.option === k;
      label.append(radio, ' ' + o);
      group.append(label);
    });
    box.append(group);
    check = () => {
      const chosen = /** @type {HTMLInputElement | null} */ (box.querySelector('input[type=radio]:checked'));
      if (!chosen) return 'Please choose an answer first.';
      return lessonApi().lessonCheckChoice(stepIndex, i, Number(chosen.value));
    };
  } else {
    const label = document.createElement('label');
    label.htmlFor = id + '-answer';
    label.textContent = q.kind === 'number' ? 'Your answer (a number)' : 'Your answer';
    const field = document.createElement(q.kind === 'number' ? 'input' : 'textarea');
    field.id = id + '-answer';
    field.className = q.kind === 'number' ? 'number lesson-number' : 'lesson-text';
    field.setAttribute('aria-describedby', feedback.id);
    if (field instanceof HTMLInputElement) {
      field.type = 'text';
      field.inputMode = 'decimal';
      field.autocomplete = 'off';
      field.spellcheck = false;
      on(field, 'keydown', (e) => { if (e.key === 'Enter') answerWith(check, feedback); });
    } else {
      field.rows = 3;
    }
    field.value = answer ? answer.typed : '';
    box.append(label, field);
    check = () => {
      if (q.kind === 'text') return lessonApi().lessonKeepText(stepIndex, i, field.value);
      if (store.experiment.running) return 'Please wait until the experiment has ended: it changes the stimulus as it runs.';
      // The answer is checked against the parameters as they stand, a
      // change not yet computed included.
      flush();
      return lessonApi().lessonCheckNumber(stepIndex, i, field.value);
    };
  }
  const actions = document.createElement('div');
  actions.className = 'group-actions';
  const checkButton = document.createElement('button');
  checkButton.type = 'button';
  checkButton.id = id + '-check';
  checkButton.textContent = q.kind === 'text' ? 'Keep answer' : 'Check';
  on(checkButton, 'click', () => answerWith(check, feedback));
  actions.append(checkButton);
  box.append(actions);
  if (q.hint) {
    const hint = document.createElement('p');
    hint.id = id + '-hint';
    hint.className = 'hint';
    hint.textContent = 'Hint: ' + q.hint;
    hint.hidden = true;
    const hintButton = document.createElement('button');
    hintButton.type = 'button';
    hintButton.id = id + '-hint-button';
    hintButton.textContent = 'Hint';
    hintButton.setAttribute('aria-expanded', 'false');
    hintButton.setAttribute('aria-controls', hint.id);
    on(hintButton, 'click', () => {
      hint.hidden = !hint.hidden;
      hintButton.setAttribute('aria-expanded', String(!hint.hidden));
      if (!hint.hidden) setStatus(hint.textContent || '');
    });
    actions.append(hintButton);
    box.append(hint);
  }
  box.append(feedback);
  if (answer) showVerdict(feedback, answer);
  return box;
}

// An answer checked (or kept): its feedback shown beside it and said, and
// the progress kept for the next visit.
/** @param {() => LessonVerdict | string} check @param {HTMLElement} feedback */
function answerWith(check, feedback) {
  const checked = check();
  const verdict = typeof checked === 'string' ? { verdict: 'none', words: checked } : checked;
  showVerdict(feedback, verdict);
  setStatus(verdict.words);
  if (verdict.verdict !== 'none') save();
}

/** @param {HTMLElement} feedback @param {{ verdict: string, words: string }} v */
function showVerdict(feedback, v) {
  feedback.textContent = v.words;
  feedback.dataset.verdict = v.verdict;
}

function setUp() {
  const lesson = store.lesson.open;
  if (!lesson) return;
  if (store.experiment.running) throw new Error('A step cannot be set up while the experiment runs; stop it first.');
  flush();
  const result = loadContent(lessonApi().lessonSetupText(store.lesson.step), 'this step', true);
  if (result.ok) setStatus('Step ' + (store.lesson.step + 1) + ' set up. ' + (result.message || ''));
}

function restart() {
  const lesson = store.lesson.open;
  if (!lesson) return;
  lessonApi().lessonRestart();
  store.lesson.step = 0;
  keep(PROGRESS_KEY + lesson.id, null);
  render();
  setStatus('Every answer cleared; the lesson starts again at step 1. ' + lessonApi().lessonStepWords(0));
}

function close() {
  store.lesson.open = null;
  keep(OPEN_KEY, null);
  $('lesson-open').hidden = true;
  $('lesson-choose').hidden = false;
  const first = /** @type {HTMLButtonElement | null} */ (document.querySelector('#lesson-list button'));
  if (first) first.focus();
  setStatus('Lesson closed; the parameters stay as they are.');
}

function save() {
  const lesson = store.lesson.open;
  if (lesson) keep(PROGRESS_KEY + lesson.id, lessonApi().lessonProgressText());
}

/** @param {0 | 1} form 0 HTML, 1 text */
function report(form) {
  const lesson = store.lesson.open;
  if (!lesson) return;
  const name = 'tessivo-lesson-' + lesson.id.replace(/^file:/, '').replace(/[^A-Za-z0-9_-]+/g, '-') + (form ? '.txt' : '.html');
  const blob = new Blob([lessonApi().lessonReport(form)], { type: form ? 'text/plain' : 'text/html' });
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  setStatus('Report saved as ' + name + '.');
}

/** The built-in lessons' titles, in the list's order; none before the model has started. */
export const lessonTitles = () => (store.api ? store.api.lessons().map((l) => l.title) : []);
