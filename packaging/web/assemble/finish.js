// Finishes the web page: takes the page's files as assemble.cmake gathered
// them in STAGE and writes what a host serves into OUT:
//   - every script, the program and its course (*.js, *.wasm, *.data) named
//     by its contents (quillmere.0123456789ab.wasm), the names that the page
//     and the program use for each other rewritten to match, so that a page
//     only ever loads the program and course of its own build;
//   - the file packager's random package id replaced by one made from the
//     course's contents, so that the same sources give the same files;
//   - build.txt, the build's id (a line of 16 hex digits, a digest of all
//     the files), which the page and its worker hold too: what the page asks
//     the host for to learn whether it holds another build, whatever the
//     files' dates (update.js);
//   - sw.js, the service worker, made by Workbox: every file kept for
//     playing offline with its revision (its name, for the files named by
//     their contents), the outdated caches dropped, the Workbox runtime inside
//     it (nothing is loaded from another host). Files named balance* are not
//     kept at the first visit: they are kept when the page first asks for them
//     (cache first), and a build drops the ones of the builds before it.
//   node finish.js STAGE OUT
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const {generateSW} = require('workbox-build');

const [stage, out] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!stage || !out) {
  console.error('usage: node finish.js STAGE OUT');
  process.exit(2);
}

// Named by their contents; the rest keep their names (the page's address,
// its manifest, the icons and licences: what another site or the browser
// may name from outside).
const NAMED = /\.(js|mjs|wasm|data|css)$/;
const TEXT = /\.(html|js|mjs|css|webmanifest|json)$/;
// What a named file's name looks like: name.<12 hex digits>.ext.
const HASH_DIGITS = 12;
const LAZY = /^balance/;
// The build's id in build.txt and sw.js.
const BUILD_DIGITS = 16;

function sha256(data) {
  return crypto.createHash('sha256').update(data).digest('hex');
}

function listFiles(dir, prefix = '') {
  const names = [];
  for (const entry of fs.readdirSync(path.join(dir, prefix), {withFileTypes: true})) {
    const name = prefix ? prefix + '/' + entry.name : entry.name;
    if (entry.isDirectory()) names.push(...listFiles(dir, name));
    else names.push(name);
  }
  return names.sort();
}

function escapeRegExp(text) {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

// A name as a page or program writes it: quoted, as the whole string (a
// path relative to the page: "quillmere.wasm", 'page.js').
function quotedName(name) {
  return new RegExp('(["\'`])' + escapeRegExp(name) + '\\1', 'g');
}

function hashedName(name, data) {
  const dot = name.lastIndexOf('.');
  return name.slice(0, dot) + '.' + sha256(data).slice(0, HASH_DIGITS) + name.slice(dot);
}

// The file packager gives every link a random id; one made from the
// course's own bytes names the same course the same way. The key is quoted
// or not, as the program's JavaScript was made small or not.
function fixPackageId(name, text, files) {
  const pattern = /("?)package_uuid\1:"[^"]*"/g;
  const found = text.match(pattern);
  if (!found) return text;
  if (found.length !== 1) throw new Error(name + ': ' + found.length + ' package ids, one expected');
  const data = Object.keys(files).filter((n) => n.endsWith('.data') && text.includes(files[n].name));
  if (data.length !== 1) throw new Error(name + ': its package id belongs to no single course file');
  const id = 'sha256-' + sha256(files[data[0]].bytes).slice(0, 32);
  return text.replace(pattern, (whole, quote) => quote + 'package_uuid' + quote + ':"' + id + '"');
}

async function main() {
  const names = listFiles(stage);
  for (const made of ['sw.js', 'build.txt']) {
    if (names.includes(made)) throw new Error(stage + ': ' + made + ' is made here, not gathered');
  }
  const files = {};
  for (const name of names) files[name] = {bytes: fs.readFileSync(path.join(stage, name)), name: null};
  const pending = names.filter((n) => NAMED.test(n));
  const references = (name) => TEXT.test(name)
    ? pending.filter((other) => other !== name && quotedName(other).test(files[name].bytes.toString('latin1')))
    : [];

  // Each named file once every file it names is named: its bytes then hold
  // the final names, and its own name follows from them.
  const todo = new Set(pending);
  const resolve = (name) => {
    if (!TEXT.test(name)) return files[name].bytes;
    let text = files[name].bytes.toString('latin1');
    for (const other of references(name)) text = text.replace(quotedName(other), '$1' + files[other].name + '$1');
    if (name.endsWith('.js')) text = fixPackageId(name, text, files);
    return Buffer.from(text, 'latin1');
  };
  while (todo.size) {
    const ready = [...todo].filter((name) => references(name).every((other) => !todo.has(other)));
    if (!ready.length) throw new Error('these files name each other in a circle: ' + [...todo].join(', '));
    for (const name of ready) {
      files[name].bytes = resolve(name);
      files[name].name = hashedName(name, files[name].bytes);
      todo.delete(name);
    }
  }
  for (const name of names.filter((n) => !NAMED.test(n))) {
    files[name].bytes = resolve(name);
    files[name].name = name;
  }

  // The build's id: the digest of every file as the host gets it (the
  // page's with its id's place left empty), of the worker's own part and of
  // this script (how the worker is made); written into the page, the
  // worker and build.txt.
  const page = 'index.html';
  const PLACE = "'@BUILD@'";
  if (!files[page] || !files[page].bytes.includes(PLACE)) throw new Error(page + ': no place for the build\'s id');
  const tabs = fs.readFileSync(path.join(__dirname, '..', 'service-worker', 'sw-tabs.js'));
  const digest = crypto.createHash('sha256');
  for (const name of names) digest.update(files[name].name + '\0' + files[name].bytes.length + '\0').update(files[name].bytes);
  digest.update(tabs).update(fs.readFileSync(__filename));
  const build = digest.digest('hex').slice(0, BUILD_DIGITS);
  files[page].bytes = Buffer.from(files[page].bytes.toString('latin1').replace(PLACE, JSON.stringify(build)), 'latin1');

  fs.rmSync(out, {recursive: true, force: true});
  for (const name of names) {
    const target = path.join(out, files[name].name);
    fs.mkdirSync(path.dirname(target), {recursive: true});
    fs.writeFileSync(target, files[name].bytes);
  }

  const lazy = names.filter((n) => LAZY.test(path.basename(n))).map((n) => files[n].name);
  const hashed = new RegExp('\\.[0-9a-f]{' + HASH_DIGITS + '}\\.[a-z]+$');
  const {count, size, warnings} = await generateSW({
    globDirectory: out,
    globPatterns: ['**/*'],
    globIgnores: ['sw.js', 'build.txt', '**/balance*'],
    swDest: path.join(out, 'sw.js'),
    mode: 'production',
    sourcemap: false,
    inlineWorkboxRuntime: true,
    // Named by their contents: the name is the revision, and the copy the
    // browser already holds (the page loaded it a moment ago) is the right one.
    dontCacheBustURLsMatching: hashed,
    maximumFileSizeToCacheInBytes: 512 * 1024 * 1024,
    cleanupOutdatedCaches: true,
    // A new version waits while a tab of the old one is open (which keeps its
    // own files); the page offers it (update.js).
    skipWaiting: false,
    clientsClaim: false,
    directoryIndex: 'index.html',
    manifestTransforms: [(entries) => ({manifest: entries.sort((a, b) => (a.url < b.url ? -1 : a.url > b.url ? 1 : 0)),
                                         warnings: []})],
    runtimeCaching: [{urlPattern: /\/balance[^/]*$/, handler: 'CacheFirst'}],
  });
  for (const warning of warnings) console.warn('workbox: ' + warning);
  // The worker's own additions (sw-tabs.js), with this build's balance
  // files and its id.
  const extra = tabs.toString('utf8').replace("'@BALANCE_FILES@'", JSON.stringify(lazy));
  if (!extra.includes(PLACE)) throw new Error('sw-tabs.js: no place for the build\'s id');
  fs.appendFileSync(path.join(out, 'sw.js'), '\n' + extra.replace(PLACE, JSON.stringify(build)));
  fs.writeFileSync(path.join(out, 'build.txt'), build + '\n');
  console.log('web page in ' + out + ': ' + names.length + ' files, ' + count + ' kept offline (' + size + ' bytes)');
}

main().catch((error) => {
  console.error('finish.js: ' + (error && error.stack || error));
  process.exit(1);
});
