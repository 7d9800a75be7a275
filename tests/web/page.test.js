// The web page's tests, in Debian's Chromium, headless, against a local
// server on a free loopback port. One case a run:
//   node page.test.js CASE PAGE TEST_PAGE REFERENCE ROOT
// PAGE: the page as shipped (dist/web); TEST_PAGE: the same with the tests'
// program (the seed fixed and the frames counted, globalThis.quillmereTest);
// REFERENCE: quillmere_web_reference, the headless frames to compare with;
// ROOT: the source tree (gamedata/, tests/fixtures/courses/).
'use strict';
const assert = require('assert');
const {execFileSync, spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const lib = require('./lib');

const [caseName, pageDir, testPageDir, reference, root] = process.argv.slice(2);
const SEED = 7;
// The test build's memory, at most (packaging/web/CMakeLists.txt).
const TEST_MEMORY = 256 * 1024 * 1024;

// The headless game's frames (and clicks, "click:X,Y,F") in folder.
function referenceFrames(folder, items) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'quillmere-reference-'));
  execFileSync(reference, [String(SEED), folder, out, ...items.map(String)]);
  const frames = {};
  for (const item of items) {
    if (typeof item === 'number') frames[item] = fs.readFileSync(path.join(out, 'frame-' + item + '.rgb'));
  }
  fs.rmSync(out, {recursive: true, force: true});
  return frames;
}

// The lines the headless game writes about the course in folder, the folder
// written COURSE; with the test build's memory limit.
function referenceLines(folder) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'quillmere-reference-'));
  const run = spawnSync(reference, [String(SEED), folder, out, '3', 'memory:' + TEST_MEMORY], {encoding: 'utf8'});
  fs.rmSync(out, {recursive: true, force: true});
  assert.strictEqual(run.status, 0, 'the headless game: ' + run.stderr);
  return run.stderr.split('\n').filter(Boolean).map((line) => line.split(folder).join('COURSE'));
}

function differingPixels(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++count;
  }
  return count;
}

// Lets the test build run to frame n, stands it still there and checks the
// canvas against the headless frame.
async function checkFrame(page, n, expected, label) {
  await page.evaluate((stop) => { globalThis.quillmereTest.stopAt = stop; }, n);
  await lib.waitFrames(page, n);
  assert.strictEqual(await lib.frames(page), n, label + ': the game did not stand still at frame ' + n);
  const shown = await lib.canvasPixels(page);
  assert.strictEqual(differingPixels(shown, expected), 0, label + ': frame ' + n + ' differs from the headless frame');
}

async function clickAt(page, x, y) {
  const point = await lib.pagePoint(page, x, y);
  await page.mouse.click(point.x, point.y);
}

// The shipped course's picture, frame by frame where the page stands still,
// the same as the headless game's with the same seed; a label clicked at
// frame 60 is chosen in both.
async function pixels(browser, servers) {
  const frames = [1, 2, 3, 50, 51, 60, 61, 62, 200];
  const expected = referenceFrames(path.join(root, 'gamedata'), [...frames, 'click:20,54,60']);
  const page = await lib.openTestPage(browser, servers.test.url, {seed: SEED, stopAt: 0});
  for (const n of frames) {
    await checkFrame(page, n, expected[n], 'shipped course');
    // The label EXステージ, while the game stands still after frame 60.
    if (n === 60) await clickAt(page, 20, 54);
  }
}

// The speed toggle switches the pace: the timeline's cells 48 pixels wide,
// then 3, then 48 again; a tap acts as a click.
async function speedToggle(browser, servers, tap) {
  const page = await lib.openTestPage(browser, servers.test.url, {seed: SEED});
  if (tap) await page.emulate({viewport: {width: 900, height: 700, hasTouch: true, isMobile: false}, userAgent: await browser.userAgent()});
  await lib.waitFrames(page, 10);
  const widths = [];
  for (let i = 0; i < 3; ++i) {
    if (i > 0) {
      const point = await lib.pagePoint(page, 368, 258);
      if (tap) await page.touchscreen.tap(point.x, point.y);
      else await page.mouse.click(point.x, point.y);
    }
    // Enough frames for the timeline to show the new pace.
    await lib.waitFrames(page, (await lib.frames(page)) + 10);
    widths.push(lib.cellWidth(await lib.canvasPixels(page)));
  }
  assert.deepStrictEqual(widths, [48, 3, 48]);
  assert.strictEqual(await page.evaluate(() => window.scrollX + window.scrollY), 0, 'the page scrolled');
}

// Rates over a stretch of wall time: game frames and animation frames a second.
async function rates(page, seconds) {
  const start = await page.evaluate(() => ({frames: globalThis.quillmereTest.frames, raf: globalThis.rafCount, t: performance.now()}));
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const end = await page.evaluate(() => ({frames: globalThis.quillmereTest.frames, raf: globalThis.rafCount, t: performance.now()}));
  const wall = (end.t - start.t) / 1000;
  return {frames: end.frames - start.frames, raf: end.raf - start.raf, fps: (end.frames - start.frames) / wall,
          rafPerSecond: (end.raf - start.raf) / wall};
}

// The tests' page with its animation frames counted (globalThis.rafCount),
// once it has shown frames frames.
async function openCountingPage(browser, url, frames) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    globalThis.quillmereTest = {};
    globalThis.rafCount = 0;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => request((time) => { ++globalThis.rafCount; callback(time); });
  });
  await page.goto(url);
  await lib.waitFrames(page, frames);
  return page;
}

// A hidden page gets no frames and asks for none; shown again, it runs.
async function hidden(browser, servers) {
  const page = await openCountingPage(browser, servers.test.url, 10);
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden');
  const before = await page.evaluate(() => [globalThis.quillmereTest.frames, globalThis.rafCount]);
  await new Promise((done) => setTimeout(done, 1000));
  const after = await page.evaluate(() => [globalThis.quillmereTest.frames, globalThis.rafCount]);
  assert.deepStrictEqual(after, before, 'frames while hidden');
  await page.bringToFront();
  await lib.waitFrames(page, before[0] + 30);
}

// Losing the window's focus holds the game too, and regaining it runs it.
async function unfocused(browser, servers) {
  const page = await lib.openTestPage(browser, servers.test.url, {});
  await lib.waitFrames(page, 10);
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  const before = await lib.frames(page);
  await new Promise((done) => setTimeout(done, 500));
  // At most the frame under way when the focus went.
  assert.ok((await lib.frames(page)) <= before + 1, 'frames while unfocused');
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await lib.waitFrames(page, before + 30);
}

// Animation frames at about 110 a second (no frame rate limit) still give
// the game its 60; game frames are then a fraction of the animation frames.
async function fastDisplay(browser, servers) {
  const page = await openCountingPage(browser, servers.test.url, 30);
  const r = await rates(page, 3);
  console.log('animation frames ' + r.rafPerSecond.toFixed(1) + '/s, game frames ' + r.fps.toFixed(1) + '/s');
  assert.ok(r.fps <= 66, 'the game ran at ' + r.fps.toFixed(1) + ' frames a second');
  assert.ok(r.fps >= 30, 'the game ran at only ' + r.fps.toFixed(1) + ' frames a second');
  if (r.rafPerSecond >= 80) assert.ok(r.frames < 0.8 * r.raf, 'game frames ' + r.frames + ' of ' + r.raf + ' animation frames');
  else console.log('(the machine gave too few animation frames to compare the two)');
}

// A folder chosen through the picker starts its course in a fresh game,
// pixel for pixel the headless game's in that folder; "Play the shipped
// course" goes back.
async function chosenFolder(browser, servers) {
  const course = lib.makeCourse(root, 'my-course', 'shipped');
  try {
    // Another course: the first spell renamed, one more attempt needed.
    const spells = path.join(course.folder, 'spell.csv');
    const lines = fs.readFileSync(spells, 'latin1').split('\r\n');
    lines.splice(1, 0, lines[1].replace(/^([^,]*),[^,]*,/, '$1,Web,'));
    fs.writeFileSync(spells, Buffer.from(lines.join('\r\n'), 'latin1'));
    const expected = referenceFrames(course.folder, [1, 40]);
    const shipped = referenceFrames(path.join(root, 'gamedata'), [20]);
    const page = await lib.openTestPage(browser, servers.test.url, {seed: SEED});
    await lib.waitFrames(page, 30);
    await page.evaluate(() => { globalThis.quillmereTest.stopAt = 0; });
    await lib.chooseFolder(page, course.folder);
    await lib.waitStart(page, 2, 0);
    await checkFrame(page, 1, expected[1], 'chosen course');
    await checkFrame(page, 40, expected[40], 'chosen course');
    assert.deepStrictEqual(await lib.problemLines(page), [], 'lines about a good course');
    await page.evaluate(() => { globalThis.quillmereTest.stopAt = 0; });
    await page.click('#shipped');
    await lib.waitStart(page, 3, 0);
    await checkFrame(page, 20, shipped[20], 'shipped course again');
  } finally {
    course.remove();
  }
}

// A course saved as a spreadsheet saves UTF-8 (a byte order mark, CR LF,
// Japanese names) plays with the very pixels of the same course encoded by
// make course, and the page says nothing about it.
async function utf8Course(browser, servers) {
  const course = lib.makeCourse(root, 'utf8-course', 'utf8-excel');
  const encoded = lib.makeCourse(root, 'encoded', 'utf8-excel');
  try {
    execFileSync('sh', [path.join(root, 'tools/art/encode-course.sh'), path.join(root, 'tests/fixtures/courses/utf8-excel'),
                        encoded.folder], {stdio: 'ignore'});
    const expected = referenceFrames(encoded.folder, [1, 60, 200]);
    const page = await lib.openTestPage(browser, servers.test.url, {seed: SEED});
    await lib.waitFrames(page, 5);
    await page.evaluate(() => { globalThis.quillmereTest.stopAt = 0; });
    const started = await lib.starts(page);
    await lib.chooseFolder(page, course.folder);
    await lib.waitStart(page, started + 1, 0);
    for (const n of [1, 60, 200]) await checkFrame(page, n, expected[n], 'UTF-8 course');
    assert.deepStrictEqual(await lib.problemLines(page), [], 'lines about a good UTF-8 course');
  } finally {
    course.remove();
    encoded.remove();
  }
}

// Files dropped on the page are played as a course of their own, pixel for
// pixel the headless game's in a folder of them.
async function dropped(browser, servers) {
  const gamedata = path.join(root, 'gamedata');
  const expected = referenceFrames(gamedata, [1, 30]);
  const files = fs.readdirSync(gamedata).map((name) => ({name, data: fs.readFileSync(path.join(gamedata, name)).toString('base64')}));
  const page = await lib.openTestPage(browser, servers.test.url, {seed: SEED});
  await lib.waitFrames(page, 5);
  await page.evaluate((list) => {
    globalThis.quillmereTest.stopAt = 0;
    const transfer = new DataTransfer();
    for (const file of list) {
      const bytes = Uint8Array.from(atob(file.data), (c) => c.charCodeAt(0));
      transfer.items.add(new File([bytes], file.name));
    }
    document.getElementById('stage').dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
  }, files);
  await lib.waitStart(page, 2, 0);
  assert.strictEqual(await page.evaluate(() => document.getElementById('status').textContent), 'Playing course');
  await checkFrame(page, 1, expected[1], 'dropped course');
  await checkFrame(page, 30, expected[30], 'dropped course');
}

// Every broken course of the desktop's course tests gives the page the
// lines it gives the desktop's standard error (the folder's name aside), in
// the console too, and a game that keeps running. Courses that only the
// check finds fault with give no line at all.
async function brokenCourses(browser, servers) {
  const fixtures = path.join(root, 'tests/fixtures/courses');
  const cases = fs.readdirSync(fixtures).filter((name) => fs.existsSync(path.join(fixtures, name, 'expected-status')));
  const page = await lib.openTestPage(browser, servers.test.url, {});
  const consoleLines = [];
  page.on('console', (message) => { if (message.type() === 'error') consoleLines.push(message.text()); });
  await lib.waitFrames(page, 5);
  const skipped = [];
  for (const name of cases) {
    const course = lib.makeCourse(root, name, name);
    try {
      // The picker carries files, not folders: a course of no file at all
      // cannot be chosen, and a folder in a table's place is not there.
      if (!fs.readdirSync(course.folder).length ||
          fs.readdirSync(course.folder).some((f) => fs.statSync(path.join(course.folder, f)).isDirectory())) {
        skipped.push(name);
        continue;
      }
      const expectedFile = path.join(fixtures, name, 'expected-game.txt');
      const expected = fs.existsSync(expectedFile) ? fs.readFileSync(expectedFile, 'utf8').split('\n').filter(Boolean) : [];
      consoleLines.length = 0;
      const started = await lib.starts(page);
      await lib.chooseFolder(page, course.folder);
      await lib.waitStart(page, started + 1, 20);
      const shown = (await lib.problemLines(page)).map((line) => line.split('/' + name).join('COURSE'));
      assert.deepStrictEqual(shown, expected, name + ': the lines under the picture');
      assert.deepStrictEqual(consoleLines.map((line) => line.split('/' + name).join('COURSE')), expected,
                             name + ': the lines in the console');
      await lib.waitFrames(page, (await lib.frames(page)) + 20);
    } finally {
      course.remove();
    }
  }
  console.log('courses checked: ' + cases.filter((c) => !skipped.includes(c)).join(' ') +
              (skipped.length ? '; not choosable in a picker: ' + skipped.join(' ') : ''));
}

// Courses too large in one way or another: thousands of files, and a
// table larger than the test build's memory (refused as the desktop refuses
// it under the same limit). The same lines as the desktop, and a game that
// runs after the reading.
async function largeCourses(browser, servers) {
  const page = await lib.openTestPage(browser, servers.test.url, {});
  await lib.waitFrames(page, 5);
  const cases = {
    'many-files': (folder) => {
      for (let i = 0; i < 3000; ++i) fs.writeFileSync(path.join(folder, 'note-' + i + '.txt'), 'note ' + i + '\n');
    },
    'big-table': (folder) => {
      const spells = path.join(folder, 'spell.csv');
      const lines = fs.readFileSync(spells, 'latin1').split('\r\n').filter(Boolean);
      const block = Buffer.from((lines[2] + '\r\n').repeat(20000), 'latin1');
      const file = fs.openSync(spells, 'a');
      for (let written = 0; written < 200 * 1024 * 1024; written += block.length) fs.writeSync(file, block);
      fs.closeSync(file);
    },
  };
  for (const [name, make] of Object.entries(cases)) {
    const course = lib.makeCourse(root, name, 'shipped');
    try {
      make(course.folder);
      const expected = referenceLines(course.folder);
      const started = await lib.starts(page);
      await lib.chooseFolder(page, course.folder);
      await lib.waitStart(page, started + 1, 1);
      const shown = (await lib.problemLines(page)).map((line) => line.split('/' + name).join('COURSE'));
      assert.deepStrictEqual(shown, expected, name + ': the lines under the picture');
      await lib.waitFrames(page, (await lib.frames(page)) + 30);
      console.log(name + ': ' + (expected.length ? expected.join('; ') : 'no line'));
    } finally {
      course.remove();
    }
  }
}

// No request leaves the page's folder, whatever the player does, and the
// page keeps nothing: no cookie, local storage or database.
async function requests(browser, servers) {
  const page = await browser.newPage();
  const outside = [];
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (!request.url().startsWith(servers.page.url) && !request.url().startsWith('data:') && !request.url().startsWith('blob:')) {
      outside.push(request.url());
      request.abort();
    } else {
      request.continue();
    }
  });
  await page.goto(servers.page.url);
  // The service worker has fetched what it keeps.
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  const course = lib.makeCourse(root, 'my-course', 'shipped');
  try {
    await lib.chooseFolder(page, course.folder);
    await page.waitForFunction(() => !document.getElementById('shipped').hidden);
    await page.click('#shipped');
    await new Promise((done) => setTimeout(done, 1000));
  } finally {
    course.remove();
  }
  assert.deepStrictEqual(outside, [], 'requests outside the page\'s folder');
  const kept = await page.evaluate(async () => ({
    cookies: document.cookie, local: localStorage.length, session: sessionStorage.length,
    databases: indexedDB.databases ? (await indexedDB.databases()).length : 0,
  }));
  assert.deepStrictEqual(kept, {cookies: '', local: 0, session: 0, databases: 0});
}

// The page itself: its title, the icon, the manifest and everything it
// names, the game's licence (LICENSE) and the font's linked, the project's
// version (CMakeLists.txt's project()) shown, the help; and a browser that cannot
// make the canvas is told so in words.
async function pageItself(browser, servers) {
  const page = await browser.newPage();
  await page.goto(servers.page.url);
  assert.strictEqual(await page.title(), 'Quillmere');
  const found = await page.evaluate(async () => {
    const ok = async (url) => (await fetch(url)).ok;
    const manifestUrl = document.querySelector('link[rel=manifest]').href;
    const manifest = await (await fetch(manifestUrl)).json();
    const icons = await Promise.all(manifest.icons.map((icon) => ok(new URL(icon.src, manifestUrl))));
    return {
      icon: await ok(document.querySelector('link[rel=icon]').href),
      name: manifest.name, start: manifest.start_url, display: manifest.display,
      largest: Math.max(...manifest.icons.map((icon) => parseInt(icon.sizes, 10))), icons,
      licence: await ok(document.querySelector('a[href="font-licence.txt"]').href),
      gameLicence: await (await fetch(document.querySelector('a[href="licence.txt"]').href)).text(),
      version: document.getElementById('version').textContent,
      help: document.querySelector('main').textContent.includes('What each practice choice trains'),
    };
  });
  assert.deepStrictEqual(found, {icon: true, name: 'Quillmere', start: './', display: 'standalone', largest: 512,
                                 icons: found.icons.map(() => true), licence: true, help: true,
                                 gameLicence: fs.readFileSync(path.join(root, 'LICENSE'), 'utf8'),
                                 version: fs.readFileSync(path.join(root, 'CMakeLists.txt'), 'utf8')
                                     .match(/project\(Quillmere VERSION ([0-9.]+)/)[1]});

  const bare = await browser.newPage();
  await bare.evaluateOnNewDocument(() => { HTMLCanvasElement.prototype.getContext = () => null; });
  await bare.goto(servers.page.url);
  await bare.waitForFunction(() => document.getElementById('stage').textContent.includes('cannot draw the game'));
}

// Two canvases a while apart differ: the game is running.
async function playing(page) {
  const first = await lib.canvasPixels(page);
  for (let i = 0; i < 50; ++i) {
    await new Promise((done) => setTimeout(done, 100));
    if (differingPixels(first, await lib.canvasPixels(page)) > 0) return;
  }
  assert.fail('the picture stood still for 5 seconds');
}

// After one visit the page opens and plays with the server stopped.
async function offline(browser, servers) {
  const page = await browser.newPage();
  await page.goto(servers.page.url);
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await playing(page);
  await servers.page.close();
  servers.page.closed = true;
  await page.reload();
  await page.waitForFunction(() => typeof createQuillmere === 'function');
  await playing(page);
  assert.deepStrictEqual(await lib.problemLines(page), []);
}

const CASES = {
  pixels, unfocused, hidden, requests, offline, 'chosen-folder': chosenFolder, 'broken-courses': brokenCourses,
  'large-courses': largeCourses, page: pageItself, dropped, 'utf8-course': utf8Course,
  'speed-toggle': (b, s) => speedToggle(b, s, false), tap: (b, s) => speedToggle(b, s, true),
  'fast-display': fastDisplay,
};

(async () => {
  const test = CASES[caseName];
  if (!test) throw new Error('no case ' + caseName + ' (' + Object.keys(CASES).join(', ') + ')');
  const servers = {page: await lib.serve(path.resolve(pageDir)), test: await lib.serve(path.resolve(testPageDir))};
  const browser = await lib.launch(caseName === 'fast-display' ? ['--disable-frame-rate-limit'] : []);
  try {
    await test(browser, servers);
    console.log('PASS ' + caseName);
  } finally {
    await browser.close();
    if (!servers.page.closed) await servers.page.close();
    await servers.test.close();
  }
})().catch((error) => {
  console.error('FAIL ' + caseName + ': ' + (error && error.stack || error));
  process.exit(1);
});
