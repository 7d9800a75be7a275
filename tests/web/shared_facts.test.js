// The facts the page shares with the game and the balance tool, each held
// to the other side's own, without a browser:
//   node shared_facts.test.js CASE PAGE LINUX_BUILD ROOT
// placement: the built page's drawing-area size and placement rule
// (index.html's quillmereArea, the one copy that the page's scripts use)
// give what the game's placement gives (LINUX_BUILD's
// tests/web/quillmere_placement_table) over a grid of stage sizes;
// strategies: the strategies the page's balance help plays, in their order,
// are the ones the Linux balance tool plays for "all" (its usage line).
'use strict';
const assert = require('assert');
const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const [caseName, pageDir, linuxBuild, root] = process.argv.slice(2);

function placement() {
  const html = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
  const script = /<script id="area">([\s\S]*?)<\/script>/.exec(html);
  assert(script, 'index.html has no <script id="area">');
  const window = {};
  vm.runInNewContext(script[1], {window: window});
  const area = window.quillmereArea;
  const lines = execFileSync(path.join(linuxBuild, 'tests', 'web', 'quillmere_placement_table'),
                             {encoding: 'utf8'}).trim().split('\n');
  const [, width, height] = lines[0].split(' ');
  assert.deepStrictEqual([area.width, area.height], [Number(width), Number(height)], 'the drawing area\'s size');
  let wrong = 0;
  for (const line of lines.slice(1)) {
    const [w, h, scale, left, top] = line.split(' ').map(Number);
    const place = area.place(w, h);
    if (place.scale !== scale || place.left !== left || place.top !== top) {
      if (++wrong <= 5) console.error(`stage ${w} x ${h}: the page's ${JSON.stringify(place)}, the game's ${line}`);
    }
  }
  assert.strictEqual(wrong, 0, `${wrong} of ${lines.length - 1} stages placed otherwise than the game places them`);
  console.log(`${lines.length - 1} stages placed alike`);
}

function strategies() {
  const usage = execFileSync(path.join(linuxBuild, 'tools', 'balance', 'quillmere-balance'), ['--help'],
                             {encoding: 'utf8'});
  const names = /\[--strategy ([a-z|]+)\]/.exec(usage);
  assert(names, 'no --strategy list in the tool\'s usage:\n' + usage);
  const tool = names[1].split('|').filter((name) => name !== 'all');
  const source = fs.readFileSync(path.join(root, 'packaging', 'web', 'page', 'course-tools.js'), 'utf8');
  const list = /const STRATEGIES = (\[[^\]]*\]);/.exec(source);
  assert(list, 'no STRATEGIES list in course-tools.js');
  const page = JSON.parse(list[1].replace(/'/g, '"'));
  assert.deepStrictEqual(page, tool, 'course-tools.js\'s STRATEGIES against the tool\'s strategies');
  console.log('strategies alike: ' + page.join(' '));
}

const cases = {placement, strategies};
if (!cases[caseName]) {
  console.error('usage: node shared_facts.test.js placement|strategies PAGE LINUX_BUILD ROOT');
  process.exit(2);
}
cases[caseName]();
