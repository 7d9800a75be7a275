// Every npm lock file of the sources pins only packages that run on the
// Node.js of Debian 12 (18.20.4), the one tools/install-deps.sh installs on a
// fresh machine: a package whose "engines" names a Node that excludes it
// fails here, with its lock file, path, version and range, before a fresh
// machine's npm ci or build stops on it.
// Usage: node lock_files.test.js SOURCE_DIR SEMVER_MODULE_DIR
'use strict';
const fs = require('fs');
const path = require('path');

const NODE = '18.20.4';
const [sourceDir, semverDir] = process.argv.slice(2);
if (!sourceDir || !semverDir) {
  console.error('usage: node lock_files.test.js SOURCE_DIR SEMVER_MODULE_DIR');
  process.exit(2);
}
const semver = require(path.resolve(semverDir));

// The lock files of the sources: build folders (they hold a CMakeCache.txt),
// installed packages and hidden folders are not the sources'.
function lockFiles(dir) {
  const found = [];
  const entries = fs.readdirSync(dir, {withFileTypes: true});
  if (entries.some((e) => e.name === 'CMakeCache.txt')) return found;
  for (const e of entries) {
    const full = path.join(dir, e.name);
    if (e.isDirectory()) {
      if (e.name === 'node_modules' || e.name.startsWith('.')) continue;
      found.push(...lockFiles(full));
    } else if (e.name === 'package-lock.json' || e.name === 'npm-shrinkwrap.json') {
      found.push(full);
    }
  }
  return found;
}

// The range of Node.js a package's "engines" names, or null for none: an
// object's "node", or in the old form a list of strings such as "node >= 4".
function nodeRange(engines) {
  if (!engines) return null;
  if (Array.isArray(engines)) {
    const entry = engines.find((e) => typeof e === 'string' && /^node\b/.test(e.trim()));
    return entry ? entry.trim().replace(/^node\s*/, '') : null;
  }
  if (typeof engines === 'object' && typeof engines.node === 'string') return engines.node;
  return null;
}

// The packages of one lock file that exclude NODE, as lines to print.
function excluded(file) {
  const lock = JSON.parse(fs.readFileSync(file, 'utf8'));
  if (!lock.packages) {
    return [`${file}: lockfileVersion ${lock.lockfileVersion} has no "packages" with their engines; ` +
            'write it again with npm 7 or later'];
  }
  const problems = [];
  let checked = 0;
  for (const [where, entry] of Object.entries(lock.packages)) {
    const range = nodeRange(entry.engines);
    if (range === null) continue;
    checked++;
    if (!semver.validRange(range)) {
      problems.push(`${file}: ${where || '(the folder itself)'} ${entry.version || ''} names Node "${range}", ` +
                    'which is not a version range');
    } else if (!semver.satisfies(NODE, range)) {
      problems.push(`${file}: ${where || '(the folder itself)'} ${entry.version || ''} needs Node "${range}", ` +
                    `which excludes ${NODE}`);
    }
  }
  console.log(`${path.relative(sourceDir, file)}: ${Object.keys(lock.packages).length} entries, ` +
              `${checked} with a Node range`);
  return problems;
}

const files = lockFiles(path.resolve(sourceDir));
if (files.length === 0) {
  console.error(`no package-lock.json under ${sourceDir}`);
  process.exit(1);
}
const problems = files.flatMap(excluded);
for (const line of problems) console.error('FAIL: ' + line);
if (problems.length) process.exit(1);
console.log(`every package of ${files.length} lock files admits Node ${NODE}`);
