// The facts the page shares with the game and the balance tool, each held
// to the other side's own, without a browser:
//   node shared_facts.test.js CASE PAGE LINUX_BUILD ROOT
// strategies: the strategies the page's balance help plays, in their order,
// are the ones the Linux balance tool plays for "all" (its usage line).
'use strict';
const assert = require('assert');
const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');

const [caseName, pageDir, linuxBuild, root] = process.argv.slice(2);

function strategies() {
  const usage = execFileSync(path.join(linuxBuild, 'tools', 'balance', 'quillmere-balance'), ['--help'],
                             {encoding: 'utf8'});
  const names = /\[--strategy ([a-z|]+)\]/.exec(usage);
  assert(names, 'no --strategy list in the tool\'s usage:\n' + usage);
  const tool = names[1].split('|').filter((name) => name !== 'all');
  const source = fs.readFileSync(path.join(root, 'packaging', 'web', 'course-tools.js'), 'utf8');
  const list = /const STRATEGIES = (\[[^\]]*\]);/.exec(source);
  assert(list, 'no STRATEGIES list in course-tools.js');
  const page = JSON.parse(list[1].replace(/'/g, '"'));
  assert.deepStrictEqual(page, tool, 'course-tools.js\'s STRATEGIES against the tool\'s strategies');
  console.log('strategies alike: ' + page.join(' '));
}

const cases = {strategies};
if (!cases[caseName]) {
  console.error('usage: node shared_facts.test.js strategies PAGE LINUX_BUILD ROOT');
  process.exit(2);
}
cases[caseName]();
