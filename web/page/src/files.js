// Files in and out: parameter files loaded (from the file field, a script
// or a link) and saved, the view as a picture, the PSTH in the desktop's
// two text forms, and the set-up as a link.
import { store } from './store.js';
import { $, button, canvasOf, context, input, on, showAlert, hideAlert, setStatus } from './dom.js';
import { pageFiles, text } from './words.js';
import { flush, readState, refresh } from './compute.js';
import { live } from './live.js';
import { picture, picturesChanged, selectPage } from './views.js';
import { paramOf } from './control_values.js';

/** @typedef {{ ok: boolean, message: string }} LoadResult */

/** @param {string} name @param {Blob} blob */
function download(name, blob) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

// A parameter file's text or bytes, read whole (a NUL byte does not end
// it); too large a file is refused before it enters the model. `content`
// may be only the length of a file too large to read.
// A lesson's step keeps the lessons view on show (`keepView`), whatever
// view the file names.
/**
 * @param {string | Uint8Array | { length: number }} content
 * @param {string} [name]
 * @param {boolean} [keepView]
 * @returns {LoadResult}
 */
export function loadContent(content, name, keepView = false) {
  const api = store.api;
  const max = api.maxFileSize();
  /** @param {number} size */
  const tooLarge = (size) => {
    const message = (name ? '\u201c' + name + '\u201d is' : 'The text is') + ' too large for a parameter file ('
      + size + ' bytes, at most ' + max + '); nothing was changed.';
    showAlert(message);
    return { ok: false, message };
  };
  if (typeof content === 'string') {
    if (content.length > max) return tooLarge(content.length);
    content = new TextEncoder().encode(content);
  }
  if (content.length > max || !(content instanceof Uint8Array)) return tooLarge(content.length);
  flush();
  const failed = api.loadBytes(content);
  const message = failed === -2 ? 'There is not enough memory to read the file.' : api.message();
  if (failed) {
    const said = (name ? '\u201c' + name + '\u201d: ' : '') + message + ' Nothing was changed.';
    showAlert(said);
    return { ok: false, message };
  }
  const state = readState();
  picturesChanged();
  const p = state.values.ActivePage;
  if (p >= 1 && p <= 4 && !keepView) selectPage(p);
  refresh();
  live();
  // A value that could not be read must be seen; repairs are told quietly.
  if (/could not be read/.test(message) || !store.state.computed) showAlert(message);
  else hideAlert();
  setStatus(message || 'Parameters loaded.');
  return { ok: true, message };
}

export function setupFiles() {
  const menu = /** @type {HTMLDetailsElement} */ ($('file-menu'));
  // On a wide screen the file commands stand open; on a phone they fold
  // away behind one button.
  if (window.matchMedia('(min-width: 760px)').matches) menu.open = true;
  const field = input('load-file');
  on(button('load'), 'click', () => field.click());
  on(field, 'change', async () => {
    const file = field.files && field.files[0];
    field.value = '';
    if (!file) return;
    if (store.experiment.running) throw new Error('A file cannot be loaded while the experiment runs; stop it first.');
    if (file.size > store.api.maxFileSize()) {
      loadContent({ length: file.size }, file.name);
      return;
    }
    loadContent(new Uint8Array(await file.arrayBuffer()), file.name);
  });
  on(button('copy-link'), 'click', () => copyLink());
  on(button('save'), 'click', () => {
    download('tessivo-parameters.txt', new Blob([store.api.save()], { type: 'text/plain' }));
    setStatus('Parameters saved as tessivo-parameters.txt.');
  });
  on(button('save-png'), 'click', () => {
    const page = store.page;
    // The picture without the resize handle drawn over it.
    let canvas = canvasOf('view');
    if (page <= 2 && (page === 1 ? picture(1) : picture(2))) {
      canvas = document.createElement('canvas');
      canvas.width = 500;
      canvas.height = 500;
      context(canvas).putImageData(page === 1 ? picture(1) : picture(2), 0, 0);
    }
    canvas.toBlob((blob) => { if (blob) download('tessivo-' + pageFiles[page] + '.png', blob); }, 'image/png');
  });
  // The desktop's two forms: its PSTH file ("bin, value" lines) and the
  // tab form it copies for a spreadsheet.
  on(button('save-csv'), 'click', () => download('tessivo-psth.csv', new Blob([store.api.psthText(0)], { type: 'text/csv' })));
  on(button('save-txt'), 'click', () => download('tessivo-psth.txt', new Blob([store.api.psthText(1)], { type: 'text/plain' })));
  on(button('alert-close'), 'click', () => hideAlert());
}

// ---------------------------------------------------------------- links

// A set-up as a link: tessivo.html#StimulusType=2&RadiusOfStimulus=20,
// the keys of a parameter file, applied as a load applies a file (a key
// the link leaves out takes its start-up default).
const LINK_SKIPS = ['RadiusOfReceptiveField', 'turn_off_signal_PSTH_response'];

export function applyLink() {
  const hash = location.hash.replace(/^#/, '');
  if (!hash.includes('=') || hash === store.lastLink) return;
  store.lastLink = hash;
  /** @type {Record<string, string[]>} */
  const sections = {};
  const unknown = [];
  for (const pair of hash.split('&')) {
    const at = pair.indexOf('=');
    let key = pair, value = '';
    try {
      key = decodeURIComponent(pair.slice(0, at));
      value = decodeURIComponent(pair.slice(at + 1));
    } catch { /* left as written; named below if it is no key */ }
    const p = at > 0 ? paramOf(key) : null;
    if (!p || /[\r\n]/.test(value)) { unknown.push(pair); continue; }
    (sections[p.section] = sections[p.section] || []).push(p.key + '=' + value);
  }
  const file = Object.entries(sections).map(([section, lines]) => '[' + section + ']\n' + lines.join('\n') + '\n').join('');
  const result = loadContent(file || '[ReceptiveField]\n', 'the link');
  if (unknown.length) {
    showAlert('The link holds what is not a parameter and was left out: ' + unknown.join(', ') + '. '
      + (result.ok ? result.message : ''));
  }
}

export function linkNow() {
  flush();
  const pairs = store.table.filter((p) => !LINK_SKIPS.includes(p.key))
    .map((p) => encodeURIComponent(p.key) + '=' + encodeURIComponent(text(p.key === 'ActivePage' && store.page <= 4 ? store.page : store.state.values[p.key])));
  return location.href.replace(/#.*$/, '') + '#' + pairs.join('&');
}

async function copyLink() {
  const link = linkNow();
  store.lastLink = link.slice(link.indexOf('#') + 1);
  history.replaceState(null, '', link);
  try {
    await navigator.clipboard.writeText(link);
    setStatus('Link copied: it opens the page with these parameters.');
  } catch {
    setStatus('The address now holds these parameters; copy it from the address bar.');
  }
  return link;
}
