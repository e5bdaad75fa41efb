// Makes the one-file page: the stylesheet and every script of index.html
// put inside it, the page's modules bundled into one minified script by
// esbuild, the compiled model (with its WebAssembly embedded) among them,
// so the file opens from disk with no network.
//
//   node make_html.mjs page/index.html build/tessivo_core.js build/tessivo.html
import { readFileSync, writeFileSync, renameSync } from 'node:fs';
import { dirname, join, basename } from 'node:path';
import { buildSync, transformSync } from 'esbuild';

const [pagePath, modulePath, outPath] = process.argv.slice(2);
if (!pagePath || !modulePath || !outPath) {
  console.error('usage: node make_html.mjs INDEX_HTML MODULE_JS OUT_HTML');
  process.exit(2);
}
const pageDir = dirname(pagePath);
let html = readFileSync(pagePath, 'utf8');

// Script text must not close its own element early.
const scriptText = (s) => s.replace(/<\/script/gi, '<\\/script').replace(/<!--/g, '<\\!--');

// The page's modules as one classic script, run where the module's tag
// stands (the end of the body), its names kept to itself.
const bundle = (entry) => buildSync({
  entryPoints: [join(pageDir, entry)],
  bundle: true,
  format: 'iife',
  minify: true,
  legalComments: 'none',
  charset: 'utf8',
  write: false,
  logLevel: 'error',
}).outputFiles[0].text;

html = html.replace(/<link rel="stylesheet" href="([^"]+)">/g, (_, href) => {
  const css = transformSync(readFileSync(join(pageDir, href), 'utf8'), { loader: 'css', minify: true }).code;
  return `<style>\n${css}</style>`;
});
html = html.replace(/<script type="module" src="([^"]+)"><\/script>/g, (_, src) =>
  `<script>\n${scriptText(bundle(src))}</script>`);
// The model's WebAssembly, which emscripten embeds in its script as a
// base64 string, goes into an element of its own that the script before it
// decodes and compiles at once, before the model's script is even run: a
// string there would only be parsed as script text and then fetched as a
// data address once the page is laid out. The page's restart of a failed
// model reuses the same compiled module.
const WASM = /"data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)"/;
let wasmBase64 = '';
html = html.replace(/<script src="([^"]+)"><\/script>/g, (_, src) => {
  const isModule = basename(src) === basename(modulePath);
  let text = readFileSync(isModule ? modulePath : join(pageDir, src), 'utf8');
  if (isModule) {
    const found = WASM.exec(text);
    if (!found) {
      console.error('make_html: no embedded WebAssembly found in ' + modulePath);
      process.exit(1);
    }
    wasmBase64 = found[1];
    text = text.replace(WASM, '"data:application/octet-stream;base64,"');
  }
  return `<script>\n${scriptText(text)}\n</script>`;
});
const slot = '<script type="application/octet-stream" id="tessivo-wasm"></script>';
if (!html.includes(slot) || !wasmBase64) {
  console.error('make_html: the page has no place for the model\'s WebAssembly');
  process.exit(1);
}
html = html.replace(slot, () => slot.replace('></', `>${wasmBase64}</`));
if (/<(script|link)[^>]+(src|href)="(?!#)/.test(html.replace(/<a [^>]*>/g, ''))) {
  console.error('make_html: a file is still referenced from outside the page');
  process.exit(1);
}
// Never a half-written page.
writeFileSync(outPath + '.part', html);
renameSync(outPath + '.part', outPath);
console.log(`${outPath}: ${Buffer.byteLength(html)} bytes`);
