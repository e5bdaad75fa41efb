// The page's modules import each other in one direction only: no module
// reaches, through its imports, back to itself, so each can be read (and
// its load order known) from the modules below it. Prints the circle found.
//
//   node imports.test.mjs web/page/src
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

const dir = process.argv[2];
if (!dir) {
  console.error('usage: node imports.test.mjs PAGE_SOURCE_DIR');
  process.exit(2);
}
const imports = {};
for (const name of readdirSync(dir).filter((f) => f.endsWith('.js'))) {
  const source = readFileSync(join(dir, name), 'utf8');
  imports[name] = [...source.matchAll(/^(?:import|export)\s[^;]*?\sfrom\s+'\.\/([^']+)'/gm)].map((m) => m[1]);
}
const circles = [];
const done = new Set();
const visit = (name, path) => {
  if (path.includes(name)) { circles.push([...path.slice(path.indexOf(name)), name].join(' -> ')); return; }
  if (done.has(name)) return;
  for (const next of imports[name] || []) {
    if (!(next in imports)) circles.push(`${name} imports ${next}, which is not a module of the page`);
    else visit(next, [...path, name]);
  }
  done.add(name);
};
for (const name of Object.keys(imports)) visit(name, []);
if (Object.keys(imports).length < 2) circles.push(`no modules found in ${dir}`);
for (const c of circles) console.log('FAIL', c);
if (circles.length) process.exit(1);
console.log(`${Object.keys(imports).length} modules, no import circle`);
