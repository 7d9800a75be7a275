// How long the page's "How does this course play?" takes for the shipped
// course at the default 200 runs per strategy and seed 1, beside the Linux
// tool's own time for the same on this machine (its workers one per
// processor, and in one process), in headless Chromium:
//   node bench/web/balance.js PAGE LINUX_TOOL ROOT
'use strict';
const {execFileSync} = require('child_process');
const path = require('path');
const lib = require('../../tests/web/lib');

const [pageDir, linuxTool, root] = process.argv.slice(2);

function timed(args) {
  const start = process.hrtime.bigint();
  execFileSync(linuxTool, args, {stdio: 'ignore'});
  return Number(process.hrtime.bigint() - start) / 1e9;
}

(async () => {
  const course = lib.makeCourse(root, 'my-course', 'shipped');
  const server = await lib.serve(path.resolve(pageDir));
  const browser = await lib.launch();
  try {
    const page = await browser.newPage();
    await page.goto(server.url);
    await lib.chooseFolder(page, course.folder);
    await page.waitForFunction(() => !document.getElementById('balance-ask').hidden);
    const workers = await page.evaluate(() => Math.max(1, Math.min(navigator.hardwareConcurrency || 4, 8)));
    const start = Date.now();
    await page.click('#balance-ask');
    await page.waitForFunction(() => !document.getElementById('balance-table').hidden, {polling: 100, timeout: 0});
    const web = (Date.now() - start) / 1000;
    const linux = timed(['--data', course.folder]);
    const one = timed(['--data', course.folder, '--jobs', '1']);
    console.log('page, ' + workers + ' workers at once: ' + web.toFixed(1) + ' s (the first time: its program fetched too)');
    console.log('Linux tool, a worker per processor: ' + linux.toFixed(1) + ' s; in one process: ' + one.toFixed(1) + ' s');
  } finally {
    await browser.close();
    await server.close();
    course.remove();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
