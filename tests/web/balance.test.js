// The page's help for course authors, in each engine (QUILLMERE_BROWSER):
//   node balance.test.js CASE PAGE LINUX_TOOL ROOT
// balance: for a chosen course, "How does this course play?" fetches the
// balance tool's program (none of it before), runs it in workers with a
// progress bar that counts every run, and shows the table and the chart
// that the Linux tool (LINUX_TOOL) gives for the same course, runs and seed;
// offline: once asked for, it works with the server stopped;
// offline-after-first-visit: the same when first asked for on the first
// visit, which no service worker controls; offline-first:
// never asked for, with the server stopped, it says it needs the network once;
// folder-inside: a folder holding no course but one inside is answered
// with "choose the folder X inside", and nothing is played.
'use strict';
const assert = require('assert');
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const lib = require('./lib');

const [caseName, pageDir, linuxTool, root] = process.argv.slice(2);
const RUNS = 12;
const SEED = 5;

function linuxTableAndChart(folder) {
  const chart = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'quillmere-chart-')), 'chart.svg');
  const table = execFileSync(linuxTool, ['--data', folder, '--runs', String(RUNS), '--seed', String(SEED),
                                         '--plot', chart], {encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore']});
  const svg = fs.readFileSync(chart, 'utf8');
  fs.rmSync(path.dirname(chart), {recursive: true, force: true});
  return {table, svg};
}

// The course's table and chart on the page, and every value the progress
// bar took on the way.
async function askHowItPlays(page) {
  await page.waitForFunction(() => !document.getElementById('balance-ask').hidden);
  await page.evaluate((runs, seed) => {
    document.getElementById('balance-runs').value = String(runs);
    document.getElementById('balance-seed').value = String(seed);
    const bar = document.getElementById('balance-progress');
    globalThis.progressSeen = [];
    globalThis.progressInSight = [];
    new MutationObserver(() => {
      globalThis.progressSeen.push(Number(bar.value));
      const box = bar.getBoundingClientRect();
      // (Within a pixel: scrolled into view, its edge may lie a fraction
      // of a pixel beyond the window's.)
      globalThis.progressInSight.push(!bar.hidden && box.top > -1 && box.bottom < innerHeight + 1);
    }).observe(bar, {attributes: true, attributeFilter: ['value']});
  }, RUNS, SEED);
  await page.click('#balance-ask');
  await page.waitForFunction(() => !document.getElementById('balance-table').hidden ||
                                   /could not/.test(document.getElementById('balance-status').textContent),
                             {polling: 100, timeout: 240000});
  return page.evaluate(async () => {
    const chart = document.getElementById('balance-chart');
    return {
      status: document.getElementById('balance-status').textContent,
      table: document.getElementById('balance-table').textContent,
      svg: chart.hidden ? null : await (await fetch(chart.src)).text(),
      progress: globalThis.progressSeen,
      inSight: globalThis.progressInSight,
      max: Number(document.getElementById('balance-progress').max),
      // The table's last column within the window, nothing to scroll to.
      tableFits: (() => {
        const pre = document.getElementById('balance-table');
        const box = pre.getBoundingClientRect();
        return pre.scrollWidth <= pre.clientWidth && box.left >= 0 && box.right <= document.documentElement.clientWidth;
      })(),
    };
  });
}

function checkAgainstLinux(shown, expected) {
  assert.strictEqual(shown.status, '', 'the page says: ' + shown.status);
  assert.strictEqual(shown.table, expected.table, 'the play-time table differs from the Linux tool\'s');
  assert.strictEqual(shown.svg, expected.svg, 'the chart differs from the Linux tool\'s');
}

async function balance(browser, server) {
  const course = lib.makeCourse(root, 'my-course', 'shipped');
  try {
    const expected = linuxTableAndChart(course.folder);
    const page = await browser.newPage();
    // A window of 900 x 700: the help below the picture out of sight.
    await page.setViewport({width: 900, height: 700});
    page.on('pageerror', (error) => console.error('page error: ' + error));
    await page.goto(server.url);
    await lib.chooseFolder(page, course.folder);
    await page.waitForFunction(() => !document.getElementById('balance-ask').hidden);
    assert.deepStrictEqual(server.requests.filter((name) => /balance-/.test(name)), [],
                           'the balance tool was fetched before it was asked for');
    const shown = await askHowItPlays(page);
    checkAgainstLinux(shown, expected);
    const total = RUNS * 7;
    assert.strictEqual(shown.max, total);
    assert.strictEqual(shown.progress[shown.progress.length - 1], total, 'the bar did not reach every run');
    const steps = shown.progress.filter((value) => value > 0 && value < total);
    assert.ok(steps.length >= total / 2, 'the bar moved only ' + steps.length + ' times: ' + shown.progress);
    for (let i = 1; i < shown.progress.length; ++i) {
      assert.ok(shown.progress[i] >= shown.progress[i - 1] || shown.progress[i] === 0, 'the bar went back');
    }
    const hidden = shown.progress.filter((value, i) => value < total && !shown.inSight[i]);
    assert.deepStrictEqual(hidden, [], 'the bar out of the window at these values: ' + hidden);
    assert.ok(shown.tableFits, 'the table cut off at 900 px wide');
    // The shipped course again: the button goes.
    await page.click('#shipped');
    await page.waitForFunction(() => document.getElementById('balance-ask').hidden &&
                                     document.getElementById('balance').hidden);
  } finally {
    course.remove();
  }
}

// Once asked for, it works with the server stopped: asked for on a later
// visit, which the service worker controls (it sees the fetches), or on the
// first (onFirstVisit), which no worker controls yet: the worker keeps the
// tool's files all the same.
async function offline(browser, server, onFirstVisit) {
  const course = lib.makeCourse(root, 'my-course', 'shipped');
  try {
    const expected = linuxTableAndChart(course.folder);
    const page = await browser.newPage();
    await page.goto(server.url);
    if (onFirstVisit) {
      await page.waitForFunction(() => document.getElementById('game') !== null);
      assert.strictEqual(await page.evaluate(() => navigator.serviceWorker.controller), null,
                         'a service worker controls the first visit');
    } else {
      await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
      // Once the service worker controls the page, so that it sees the fetches.
      await page.reload();
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    }
    await lib.chooseFolder(page, course.folder);
    checkAgainstLinux(await askHowItPlays(page), expected);
    if (onFirstVisit) {
      // The tool's files in the worker's caches, whichever cache holds them.
      const toolFiles = fs.readdirSync(pageDir).filter((name) => /^balance/.test(name)).sort();
      const kept = () => page.evaluate(async () => {
        const names = [];
        for (const name of await caches.keys()) {
          for (const request of await (await caches.open(name)).keys()) {
            const file = new URL(request.url).pathname.split('/').pop();
            if (/^balance/.test(file)) names.push(file);
          }
        }
        return names.sort();
      });
      const until = Date.now() + 30000;
      while (JSON.stringify(await kept()) !== JSON.stringify(toolFiles) && Date.now() < until) {
        await new Promise((done) => setTimeout(done, 100));
      }
      const keeps = await kept();
      assert.deepStrictEqual(keeps, toolFiles, 'the balance tool\'s files the service worker keeps: ' + keeps);
    }
    await server.close();
    server.closed = true;
    await page.reload();
    // The page has started (page.js made the game's canvas).
    await page.waitForFunction(() => document.getElementById('game') !== null);
    await lib.chooseFolder(page, course.folder);
    checkAgainstLinux(await askHowItPlays(page), expected);
  } finally {
    course.remove();
  }
}

// Never asked for before, and the network gone: the page says that the
// tool is fetched the first time and needs the network that once.
async function offlineFirst(browser, server) {
  const course = lib.makeCourse(root, 'my-course', 'shipped');
  try {
    const page = await browser.newPage();
    await page.goto(server.url);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await page.reload();
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await server.close();
    server.closed = true;
    await lib.chooseFolder(page, course.folder);
    const shown = await askHowItPlays(page);
    assert.match(shown.status, /^The balance tool could not play this course: the balance tool could not be fetched: it is fetched the first time it is asked for, and needs the network that once$/,
                 'the page says: ' + shown.status);
    assert.strictEqual(await page.evaluate(() => document.querySelector('#balance-progress').hidden), true, 'the progress bar stayed');
  } finally {
    course.remove();
  }
}

async function folderInside(browser, server) {
  const course = lib.makeCourse(root, 'quillmere', 'shipped');
  const outer = fs.mkdtempSync(path.join(os.tmpdir(), 'quillmere-outer-'));
  try {
    const download = path.join(outer, 'quillmere-windows-x64');
    fs.mkdirSync(download);
    fs.cpSync(course.folder, path.join(download, 'quillmere'), {recursive: true});
    fs.writeFileSync(path.join(download, 'notes.txt'), 'not a course\n');
    const page = await browser.newPage();
    await page.goto(server.url);
    // The page has started (page.js made the game's canvas).
    await page.waitForFunction(() => document.getElementById('game') !== null);
    await lib.chooseFolder(page, download);
    await page.waitForFunction(() => /choose the folder/.test(document.getElementById('status').textContent));
    assert.strictEqual(await page.evaluate(() => document.querySelector('#status').textContent),
                       'The folder quillmere-windows-x64 holds no course, but the folder quillmere inside it does: ' +
                       'choose the folder quillmere inside.');
    // Nothing was played: the shipped course goes on, with no lines.
    assert.strictEqual(await page.evaluate(() => document.querySelector('#shipped').hidden), true);
    assert.deepStrictEqual(await lib.problemLines(page), []);
    // The folder inside plays.
    await lib.chooseFolder(page, path.join(download, 'quillmere'));
    await page.waitForFunction(() => !document.getElementById('shipped').hidden);
    assert.deepStrictEqual(await lib.problemLines(page), []);
  } finally {
    course.remove();
    fs.rmSync(outer, {recursive: true, force: true});
  }
}

const CASES = {
  balance, offline: (browser, server) => offline(browser, server, false),
  'offline-after-first-visit': (browser, server) => offline(browser, server, true), 'offline-first': offlineFirst,
  'folder-inside': folderInside,
};

// Its cases are named course-tools-<case> among the page's other cases.
lib.runCase(caseName, async () => {
  const test = CASES[caseName.replace(/^course-tools-/, '')];
  if (!test) throw new Error('no case ' + caseName + ' (' + Object.keys(CASES).join(', ') + ')');
  const server = await lib.serve(path.resolve(pageDir));
  const browser = await lib.launch();
  try {
    await test(browser, server);
  } finally {
    await browser.close();
    if (!server.closed) await server.close();
  }
});
