// The web page's tests, in the engine that QUILLMERE_BROWSER names (lib.js:
// chromium, firefox or webkit), against a local server on a free loopback
// port. One case a run:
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
const png = require('./png');
const zip = require('./zip');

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
// canvas against the headless frame: the canvas's own pixels, and the
// picture that the page shows (a screenshot: a browser may draw the canvas
// and show nothing of it), which may come a few animation frames later.
async function checkFrame(page, n, expected, label) {
  await page.evaluate((stop) => { globalThis.quillmereTest.stopAt = stop; }, n);
  await lib.waitFrames(page, n);
  assert.strictEqual(await lib.frames(page), n, label + ': the game did not stand still at frame ' + n);
  const drawn = await lib.canvasPixels(page);
  assert.strictEqual(differingPixels(drawn, expected), 0, label + ': frame ' + n + ' differs from the headless frame');
  let differ = 0;
  for (let i = 0; i < 20; ++i) {
    differ = differingPixels(await lib.shownPixels(page), expected);
    if (!differ) return;
    await lib.pageFrames(page, 3);
  }
  assert.fail(label + ': frame ' + n + ' as the page shows it differs from the headless frame in ' + differ + ' pixels');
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
  if (tap) await lib.emulate(page, {width: 900, height: 700, hasTouch: true, isMobile: false});
  await lib.waitFrames(page, 10);
  const widths = [];
  for (let i = 0; i < 3; ++i) {
    if (i > 0) {
      const point = await lib.pagePoint(page, 368, 258);
      if (tap) await lib.tap(page, point.x, point.y);
      else await page.mouse.click(point.x, point.y);
    }
    // Enough frames for the timeline to show the new pace.
    await lib.waitFrames(page, (await lib.frames(page)) + 10);
    widths.push(lib.cellWidth(await lib.canvasPixels(page)));
  }
  assert.deepStrictEqual(widths, [48, 3, 48]);
  assert.strictEqual(await page.evaluate(() => window.scrollX + window.scrollY), 0, 'the page scrolled');
}

// The game's frames and the animation frames it has asked for.
function counts(page) {
  return page.evaluate(() => [globalThis.quillmereTest.frames, globalThis.quillmereTest.rafCount]);
}

// Whether the Paused sign shows.
function pausedShown(page) {
  return page.evaluate(() => {
    const sign = document.getElementById('paused');
    return !sign.hidden && sign.getBoundingClientRect().width > 0 && sign.textContent.includes('Paused');
  });
}

// While the page says it is hidden (its visibilityState made to answer
// "hidden", a visibilitychange sent) it keeps its focus and its animation
// frames, and the game neither runs nor asks for animation frames; visible
// again, it runs.
async function hidden(browser, servers) {
  const page = await lib.openTestPage(browser, servers.test.url, {});
  await lib.waitFrames(page, 10);
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForFunction(() => !document.getElementById('paused').hidden);
  const before = await counts(page);
  await lib.pageFrames(page, 30);
  const after = await counts(page);
  // At most the frame under way when the page was hidden.
  assert.ok(after[0] <= before[0] + 1, 'game frames while hidden: ' + before[0] + ' then ' + after[0]);
  assert.ok(after[1] <= before[1] + 1, 'animation frames asked for while hidden: ' + before[1] + ' then ' + after[1]);
  assert.ok(await page.evaluate(() => document.hasFocus()), 'the page lost its focus');
  await page.evaluate(() => {
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await lib.waitFrames(page, after[0] + 30);
  assert.strictEqual(await pausedShown(page), false, 'the Paused sign stayed');
}

// Losing the window's focus holds the game and shows the Paused sign over
// the picture; regaining the focus runs it, and so does a click on the sign.
async function unfocused(browser, servers) {
  const page = await lib.openTestPage(browser, servers.test.url, {});
  await lib.waitFrames(page, 10);
  assert.strictEqual(await pausedShown(page), false, 'the Paused sign while playing');
  for (const resume of ['focus', 'click']) {
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await page.waitForFunction(() => !document.getElementById('paused').hidden);
    assert.ok(await pausedShown(page), 'no Paused sign');
    // The sign lies over the picture.
    const [sign, canvas] = await page.evaluate(() => [document.getElementById('paused'), document.getElementById('game')]
      .map((e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; }));
    assert.ok(sign[0] <= canvas[0] && sign[1] <= canvas[1] && sign[2] >= canvas[2] && sign[3] >= canvas[3],
              'the sign ' + sign + ' does not cover the picture ' + canvas);
    const before = await lib.frames(page);
    await lib.pageFrames(page, 30);
    // At most the frame under way when the focus went.
    assert.ok((await lib.frames(page)) <= before + 1, 'frames while unfocused');
    if (resume === 'focus') {
      await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    } else {
      const box = await page.evaluate(() => { const r = document.getElementById('paused').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; });
      await page.mouse.click(box[0], box[1]);
    }
    await lib.waitFrames(page, before + 30);
    assert.strictEqual(await pausedShown(page), false, 'the Paused sign stayed after ' + resume);
  }
}

// The visibility and focus that the page has when the program has loaded
// hold the game, whatever came while it loaded: the program's wasm held
// back at the server, focus, blur and visibility changes sent meanwhile,
// then the wasm let through.
async function focusRace(browser, servers) {
  const hide = () => {
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
    document.dispatchEvent(new Event('visibilitychange'));
  };
  const show = () => {
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  };
  const blur = () => window.dispatchEvent(new Event('blur'));
  const focus = () => window.dispatchEvent(new Event('focus'));
  const cases = [
    {events: [blur], plays: false},
    {events: [blur, focus], plays: true},
    {events: [focus, blur], plays: false},
    {events: [hide], plays: false},
    {events: [hide, show], plays: true},
    {events: [blur, hide, focus, show], plays: true},
    {events: [], plays: true},
  ];
  for (const c of cases) {
    const label = '[' + c.events.map((e) => e.name).join(', ') + ']';
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    let asked;
    const wasmAsked = new Promise((resolve) => { asked = resolve; });
    servers.answer = (pathname) => {
      // (Named by its contents in the page's folder: quillmere.0123456789ab.wasm.)
      if (!/\/quillmere(\.[0-9a-f]{12})?\.wasm$/.test(pathname)) return undefined;
      asked();
      return held;
    };
    // A context of its own: no service worker answers for the server.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await lib.hook(page, {});
    await page.goto(servers.test.url);
    await wasmAsked;
    for (const event of c.events) await page.evaluate(event);
    release();
    await page.waitForFunction(() => globalThis.quillmereTest.starts >= 1);
    if (c.plays) {
      await lib.waitFrames(page, 30);
    } else {
      await page.waitForFunction(() => !document.getElementById('paused').hidden);
      await lib.pageFrames(page, 30);
      assert.ok((await lib.frames(page)) <= 1, label + ': the game ran, ' + (await lib.frames(page)) + ' frames');
      // And it plays once the page is active.
      await page.evaluate(show);
      await page.evaluate(focus);
      await lib.waitFrames(page, 30);
    }
    assert.strictEqual(await pausedShown(page), false, label + ': the Paused sign while playing');
    await context.close();
    servers.answer = null;
  }
}

// The game asks for one animation frame at a time, however often the page
// is hidden and shown again while a frame is pending: over three such
// cycles, 10 ticks of the test's own animation frames ask for 10 more each
// time (two pending frames would ask for 20, then 30).
async function frameRequests(browser, servers) {
  const page = await lib.openTestPage(browser, servers.test.url, {manualFrames: true});
  await page.waitForFunction(() => globalThis.quillmereTest.rafCount >= 1);
  let time = 100000;
  const tick = async (n) => {
    const ticks = [];
    for (let i = 0; i < n; ++i) ticks.push(time += 1000 / 60);
    const before = await page.evaluate(() => globalThis.quillmereTest.rafCount);
    await page.evaluate((t) => globalThis.quillmereTest.send({ticks: t}), ticks);
    // The worker has handled the ticks and told its counts once it answers.
    await page.evaluate(() => globalThis.quillmereTest.pixels());
    return (await page.evaluate(() => globalThis.quillmereTest.rafCount)) - before;
  };
  await tick(30);
  assert.ok((await lib.frames(page)) >= 20, 'the game did not run on the test\'s ticks');
  const asked = [await tick(10)];
  for (let cycle = 0; cycle < 3; ++cycle) {
    // Hidden and shown again before the pending frame comes.
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
      document.dispatchEvent(new Event('visibilitychange'));
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    asked.push(await tick(10));
  }
  assert.deepStrictEqual(asked, [10, 10, 10, 10], 'animation frames asked for in 10 ticks, cycle after cycle');
}

// Animation frames with time stamps of the test's own, at 120 and 144 a
// second (a fast display): two seconds of them give the game its 120 frames.
async function fastDisplay(browser, servers) {
  for (const hertz of [120, 144]) {
    const page = await lib.openTestPage(browser, servers.test.url, {manualFrames: true});
    // The game has started and asked for its first animation frame.
    await page.waitForFunction(() => globalThis.quillmereTest.rafCount >= 1);
    const ticks = [];
    for (let i = 0; i <= 2 * hertz; ++i) ticks.push(100000 + i * 1000 / hertz);
    await page.evaluate((t) => globalThis.quillmereTest.send({ticks: t}), ticks);
    await page.waitForFunction((n) => globalThis.quillmereTest.rafCount >= n, {}, ticks.length);
    const shown = await lib.frames(page);
    console.log(hertz + ' animation frames a second for 2 s: ' + shown + ' game frames');
    assert.ok(shown >= 118 && shown <= 122, hertz + ' Hz: ' + shown + ' game frames in 2 s');
    await page.close();
  }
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
  lib.needs('script-drop');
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
  await page.waitForFunction(() => document.getElementById('status').textContent === 'Playing course');
  await checkFrame(page, 1, expected[1], 'dropped course');
  await checkFrame(page, 30, expected[30], 'dropped course');
}

// Courses chosen one after another: the program is fetched and compiled
// once for them all, and a line that a replaced game's worker sends after
// the next course has started (its message already under way) never lands
// among the new course's problems.
async function replacedGame(browser, servers) {
  const course = lib.makeCourse(root, 'my-course', 'shipped');
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 900, height: 700});
    await lib.hook(page, {});
    await page.evaluateOnNewDocument(() => {
      globalThis.compiled = 0;
      for (const name of ['compile', 'compileStreaming']) {
        const native = WebAssembly[name];
        WebAssembly[name] = function (...args) {
          ++globalThis.compiled;
          return native.apply(this, args);
        };
      }
      globalThis.gameWorkers = [];
      const Hooked = window.Worker;
      window.Worker = function (url, options) {
        const worker = new Hooked(url, options);
        if (String(url).startsWith('blob:')) globalThis.gameWorkers.push(worker);
        return worker;
      };
      window.Worker.prototype = Hooked.prototype;
    });
    await page.goto(servers.test.url);
    await lib.waitStart(page, 1, 5);
    for (let n = 2; n <= 4; ++n) {
      if (n === 3) await page.click('#shipped');
      else await lib.chooseFolder(page, course.folder);
      await lib.waitStart(page, n, 5);
      // The game before this one says something after all.
      await page.evaluate(() => {
        const old = globalThis.gameWorkers[globalThis.gameWorkers.length - 2];
        old.dispatchEvent(new MessageEvent('message', {data: {line: 'quillmere: a line of the replaced game', error: true}}));
        old.dispatchEvent(new MessageEvent('message', {data: {reading: {name: 'spell.csv', done: 1, size: 2}}}));
      });
      await lib.pageFrames(page, 2);
      assert.deepStrictEqual(await lib.problemLines(page), [], 'game ' + n + ': the lines under the picture');
      assert.ok(!/Reading/.test(await page.evaluate(() => document.getElementById('status').textContent)),
                'game ' + n + ': the replaced game\'s reading shown');
    }
    assert.strictEqual(await page.evaluate(() => globalThis.gameWorkers.length), 4, 'game workers started');
    assert.strictEqual(await page.evaluate(() => globalThis.compiled), 1, 'times the program was compiled');
  } finally {
    course.remove();
  }
}

// The canvas stands where the game places the picture, to the device
// pixel, also when the room left beside it is odd: a click on the right
// half of the shown pixel just left of a label's edge (and on the lower
// half of the one just above it) misses the label, as the game's hit test
// has it, and one pixel further in chooses it. (The label EXステージ:
// x 10 and y 50 its edges, outside by the game's strict hit test.)
async function oddPlacement(browser, servers) {
  for (const ratio of [1, 2]) {
    if (ratio !== 1 && lib.skipsPart('chromium-switches', 'odd-placement at ratio ' + ratio)) continue;
    const own = ratio === 1 ? browser : await lib.launch(['--force-device-scale-factor=' + ratio]);
    try {
      const page = await own.newPage();
      await page.setViewport({width: 900, height: 700});
      await lib.hook(page, {seed: SEED});
      await page.goto(servers.test.url);
      await lib.waitFrames(page, 60);
      // A stage whose room beside and below a 2x picture is odd in device pixels.
      let view = {width: 900, height: 700};
      const fit = () => page.evaluate(() => {
        const stage = document.getElementById('stage').getBoundingClientRect();
        return [Math.round(stage.width * devicePixelRatio), Math.round(stage.height * devicePixelRatio)];
      });
      for (let i = 0; i < 8; ++i) {
        const [w, h] = await fit();
        const scale = Math.min(Math.floor(w / 400), Math.floor(h / 300));
        if ((w - 400 * scale) % 2 && (h - 300 * scale) % 2) break;
        view = {width: view.width + ((w - 400 * scale) % 2 ? 0 : 1), height: view.height + ((h - 300 * scale) % 2 ? 0 : 1)};
        await page.setViewport(view);
        await lib.pageFrames(page, 3);
      }
      const [w, h] = await fit();
      const scale = Math.min(Math.floor(w / 400), Math.floor(h / 300));
      assert.ok((w - 400 * scale) % 2 && (h - 300 * scale) % 2, 'no stage with odd room: ' + w + ' x ' + h);
      // (x, y): device pixel ex, ey of the shown game pixel (gx, gy).
      const at = (gx, ex, gy, ey) => page.evaluate((a, b, c, d) => {
        const box = document.getElementById('game').getBoundingClientRect();
        const s = box.width * devicePixelRatio / 400;
        // A quarter pixel in: the same device pixel whether the driver
        // keeps the fraction, rounds it or drops it.
        return {x: box.left + (a * s + b + 0.25) / devicePixelRatio, y: box.top + (c * s + d + 0.25) / devicePixelRatio};
      }, gx, ex, gy, ey);
      const chosenPixels = async () => {
        // (The pointer leaves once a frame has seen the press.)
        await lib.waitFrames(page, (await lib.frames(page)) + 3);
        await page.mouse.move(1, 1);
        await lib.waitFrames(page, (await lib.frames(page)) + 5);
        const rgb = await lib.canvasPixels(page);
        let chosen = 0;
        for (let y = 50; y < 60; ++y) {
          for (let x = 0; x < 130; ++x) {
            const i = (y * 400 + x) * 3;
            if (rgb[i] === 128 && rgb[i + 1] === 192 && rgb[i + 2] === 128) ++chosen;
          }
        }
        return chosen;
      };
      const label = ratio + ', ' + w + ' x ' + h + ' device pixels';
      assert.strictEqual(await chosenPixels(), 0, label + ': EX chosen before any click');
      for (const [gx, ex, gy, ey] of [[10, scale - 1, 54, 0], [20, 0, 50, scale - 1]]) {
        const point = await at(gx, ex, gy, ey);
        await page.mouse.click(point.x, point.y);
        assert.strictEqual(await chosenPixels(), 0, label + ': a click on the edge pixel (' + gx + ', ' + gy + ') chose EX');
      }
      const inside = await at(11, 0, 51, 0);
      await page.mouse.click(inside.x, inside.y);
      assert.ok((await chosenPixels()) > 0, label + ': a click on pixel (11, 51) did not choose EX');
      await page.close();
    } finally {
      if (own !== browser) await own.close();
    }
  }
}

// Drops a file (name, bytes) on the page.
function dropFile(page, name, bytes) {
  return page.evaluate((fileName, data) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], fileName));
    document.getElementById('stage').dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
  }, name, bytes.toString('base64'));
}

// The zip with its first entry's local header signature zeroed.
function brokenFirstEntry(bytes) {
  const broken = Buffer.from(bytes);
  broken.writeUInt32LE(0, 0);
  return broken;
}

// A course as a zip, dropped or in a chosen folder of its own, plays pixel
// for pixel as its folder does: deflated entries one folder down with
// names in code page 932 (a picture named キャラ.png by unit.csv), and
// stored entries at the zip's root with UTF-8 names in zip64 records. A
// zip the page cannot read is named so, and no game starts.
async function zipCourse(browser, servers) {
  const course = lib.makeCourse(root, 'zipped', 'sjis-name');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quillmere-zip-'));
  try {
    const expected = referenceFrames(course.folder, [1, 30]);
    // The picture's name as unit.csv spells it, in code page 932.
    const unitLine = fs.readFileSync(path.join(course.folder, 'unit.csv'), 'latin1').split('\r\n')[1];
    const sjisName = Buffer.from(unitLine.split(',')[3], 'latin1');
    assert.ok(sjisName.some((b) => b >= 0x80), 'unit.csv names no Japanese picture');
    const names = fs.readdirSync(course.folder);
    const entries = (prefix, utf8, method) => names.map((name) => ({
      name: Buffer.concat([Buffer.from(prefix), /^[\x20-\x7e]*$/.test(name) || utf8 ? Buffer.from(name) : sjisName]),
      data: fs.readFileSync(path.join(course.folder, name)), utf8, method,
    }));
    // Beside it another picture, キョラ.png: read as anything but code page
    // 932 (as UTF-8, its bytes invalid) the two names would be one.
    const decoyName = Buffer.from(sjisName);
    decoyName[3] = 0x87;
    const decoy = (prefix) => ({name: Buffer.concat([Buffer.from(prefix), decoyName]), method: 8,
                                data: fs.readFileSync(path.join(course.folder, 'guests.png'))});
    const page = await lib.openTestPage(browser, servers.test.url, {seed: SEED});
    await lib.waitFrames(page, 5);
    const status = () => page.evaluate(() => document.getElementById('status').textContent);

    const plays = [
      {label: 'deflated, code page 932 names, in a folder', how: 'drop',
       zip: zip.makeZip([{name: Buffer.from('zipped/'), data: Buffer.alloc(0), method: 0},
                         ...entries('zipped/', false, 8), decoy('zipped/')])},
      {label: 'stored, UTF-8 names, zip64', how: 'folder', zip: zip.makeZip(entries('', true, 0), {zip64: true})},
    ];
    // Dropped, or in a chosen folder of its own (where the engine's driver
    // cannot drop a file, chosen so instead).
    const dropScripted = !lib.skipsPart('script-drop', 'zip-course\'s dropped zips (given in a chosen folder instead)');
    let handed = 0;
    const offer = async (bytes, how) => {
      if (how === 'drop' && dropScripted) {
        await dropFile(page, 'my-course.zip', bytes);
        return;
      }
      const folder = path.join(work, 'download-' + ++handed);
      fs.mkdirSync(folder);
      fs.writeFileSync(path.join(folder, 'my-course.zip'), bytes);
      await lib.chooseFolder(page, folder);
    };
    for (const c of plays) {
      await page.evaluate(() => { globalThis.quillmereTest.stopAt = 0; });
      const started = await lib.starts(page);
      await offer(c.zip, c.how);
      // Started, or refused in words.
      await page.waitForFunction((n) => globalThis.quillmereTest.starts > n ||
                                 !/^(Reading|Unpacking) /.test(document.getElementById('status').textContent),
                                 {polling: 20, timeout: 60000}, started);
      assert.strictEqual(await lib.starts(page), started + 1, c.label + ': no game started; the status: ' + await status());
      await checkFrame(page, 1, expected[1], c.label);
      await checkFrame(page, 30, expected[30], c.label);
      assert.deepStrictEqual(await lib.problemLines(page), [], c.label + ': the lines under the picture');
      assert.strictEqual(await status(), 'Playing my-course.zip', c.label + ': the status');
    }

    const spells = (entry) => entry.name.toString() === 'spell.csv';
    const refused = [
      {label: 'encrypted', bytes: zip.makeZip(entries('', true, 8).map((e) => Object.assign(e, {encrypted: spells(e)}))),
       words: /^my-course\.zip cannot be read here: it holds spell\.csv encrypted\. /},
      {label: 'another method', bytes: zip.makeZip(entries('', true, 8).map((e) => Object.assign(e, {method: spells(e) ? 14 : 8}))),
       words: /^my-course\.zip cannot be read here: it holds spell\.csv \(LZMA\) packed by a method other than deflate\. /},
      {label: 'no course', bytes: zip.makeZip(entries('', true, 8).filter((e) => !spells(e))),
       words: /^my-course\.zip holds no course: there is no spell\.csv in it\.$/},
      {label: 'not a zip', bytes: fs.readFileSync(path.join(course.folder, 'spell.csv')),
       words: /^my-course\.zip is not a zip file/},
      {label: 'cut short', bytes: zip.makeZip(entries('', true, 8)).subarray(40),
       words: /^my-course\.zip is damaged \(its directory lies beyond its end\): make the zip again\.$/},
      {label: 'an entry\'s header broken', bytes: brokenFirstEntry(zip.makeZip(entries('', true, 8))),
       words: new RegExp('^my-course\\.zip is damaged \\(' + names[0].replace(/[.*+?^${}()|[\]\\]/g, '\\$&') +
                         '\\): make the zip again\\.$')},
    ];
    for (const c of refused) {
      const started = await lib.starts(page);
      await page.evaluate(() => { document.getElementById('status').textContent = ''; });
      await offer(c.bytes, 'drop');
      await page.waitForFunction(() => document.getElementById('status').textContent !== '', {polling: 20});
      await page.waitForFunction(() => !/^(Reading|Unpacking) /.test(document.getElementById('status').textContent),
                                 {polling: 20});
      const said = await status();
      assert.match(said, c.words, c.label + ': the status: ' + said);
      await lib.pageFrames(page, 5);
      assert.strictEqual(await lib.starts(page), started, c.label + ': a game started');
    }
  } finally {
    course.remove();
    fs.rmSync(work, {recursive: true, force: true});
  }
}

// Every broken course of the desktop's course tests, and every table case
// of tables.txt, gives the page the lines it gives the desktop's standard
// error (the folder's name aside), in the console too, and a game that
// keeps running. Courses that only the check finds fault with give no line
// at all.
async function brokenCourses(browser, servers) {
  const fixtures = path.join(root, 'tests/fixtures/courses');
  const tables = lib.makeTableCases(root);
  const cases = fs.readdirSync(fixtures).filter((name) => fs.existsSync(path.join(fixtures, name, 'expected-status')))
    .map((name) => ({name, fixtures}))
    .concat(tables.names.map((name) => ({name, fixtures: tables.fixtures})));
  const page = await lib.openTestPage(browser, servers.test.url, {});
  const consoleLines = [];
  page.on('console', (message) => { if (message.type() === 'error') consoleLines.push(message.text()); });
  await lib.waitFrames(page, 5);
  const skipped = [];
  try {
    for (const {name, fixtures: from} of cases) {
      const course = lib.makeCourse(root, name, name, from);
      try {
        // The picker carries files, not folders: a course of no file at all
        // cannot be chosen, and a folder in a table's place is not there.
        if (!fs.readdirSync(course.folder).length ||
            fs.readdirSync(course.folder).some((f) => fs.statSync(path.join(course.folder, f)).isDirectory())) {
          skipped.push(name);
          continue;
        }
        const expected = lib.expectedGameLines(from, name);
        consoleLines.length = 0;
        const started = await lib.starts(page);
        await lib.chooseFolder(page, course.folder);
        await lib.waitStart(page, started + 1, 20);
        const shown = (await lib.problemLines(page)).map((line) => line.split('/course').join('COURSE'));
        assert.deepStrictEqual(shown, expected, name + ': the lines under the picture');
        assert.deepStrictEqual(consoleLines.map((line) => line.split('/course').join('COURSE')), expected,
                               name + ': the lines in the console');
        await lib.waitFrames(page, (await lib.frames(page)) + 20);
      } finally {
        course.remove();
      }
    }
  } finally {
    tables.remove();
  }
  const names = cases.map((c) => c.name);
  console.log('courses checked: ' + names.filter((c) => !skipped.includes(c)).join(' ') +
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
      const shown = (await lib.problemLines(page)).map((line) => line.split('/course').join('COURSE'));
      assert.deepStrictEqual(shown, expected, name + ': the lines under the picture');
      await lib.waitFrames(page, (await lib.frames(page)) + 30);
      console.log(name + ': ' + (expected.length ? expected.join('; ') : 'no line'));
    } finally {
      course.remove();
    }
  }
}

// A chosen course holds its own files only, whatever its name: a folder
// named as the shipped course's folder or as one of the program's own
// (tmp, dev, home), unit.csv left out, is told to lack it, as the headless
// game tells it; dropped files named so the same.
async function ownFolder(browser, servers) {
  const page = await lib.openTestPage(browser, servers.test.url, {});
  await lib.waitFrames(page, 5);
  for (const name of ['gamedata', 'tmp', 'dev', 'home']) {
    const course = lib.makeCourse(root, name, 'shipped');
    try {
      fs.rmSync(path.join(course.folder, 'unit.csv'));
      const expected = referenceLines(course.folder);
      assert.ok(expected.some((line) => line.includes('unit.csv')), 'the headless game names no unit.csv');
      const started = await lib.starts(page);
      await lib.chooseFolder(page, course.folder);
      await lib.waitStart(page, started + 1, 1);
      const shown = (await lib.problemLines(page)).map((line) => line.split('/course').join('COURSE'));
      assert.deepStrictEqual(shown, expected, name + ': the lines under the picture');
    } finally {
      course.remove();
    }
  }
  if (lib.skipsPart('script-drop', 'own-folder\'s dropped files')) return;
  const gamedata = path.join(root, 'gamedata');
  const files = fs.readdirSync(gamedata).filter((name) => name !== 'unit.csv')
    .map((name) => ({name, data: fs.readFileSync(path.join(gamedata, name)).toString('base64')}));
  const started = await lib.starts(page);
  await page.evaluate((list) => {
    const transfer = new DataTransfer();
    for (const file of list) transfer.items.add(new File([Uint8Array.from(atob(file.data), (c) => c.charCodeAt(0))], file.name));
    document.getElementById('stage').dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
  }, files);
  await lib.waitStart(page, started + 1, 1);
  const shown = await lib.problemLines(page);
  assert.ok(shown.some((line) => line.includes('unit.csv')), 'dropped files without unit.csv: ' + JSON.stringify(shown));
}

// While a large course is read the page answers: the reading's progress
// moves on, the page's animation frames go on and a click is handled before
// the reading ends; a file that the game never opens (a gigabyte beside
// the course) is never read. The reading is held back (each read made
// slower), so that it lasts on any machine.
async function readingCourse(browser, servers) {
  const course = lib.makeCourse(root, 'big', 'shipped');
  try {
    const spells = path.join(course.folder, 'spell.csv');
    const lines = fs.readFileSync(spells, 'latin1').split('\r\n').filter(Boolean);
    const block = Buffer.from((lines[2] + '\r\n').repeat(20000), 'latin1');
    const file = fs.openSync(spells, 'a');
    for (let written = 0; written < 24 * 1000 * 1000; written += block.length) fs.writeSync(file, block);
    fs.closeSync(file);
    const spellBytes = fs.statSync(spells).size;
    fs.closeSync(fs.openSync(path.join(course.folder, 'video.bin'), 'w'));
    fs.truncateSync(path.join(course.folder, 'video.bin'), 1024 * 1024 * 1024);
    const expected = referenceLines(course.folder);

    const page = await lib.openTestPage(browser, servers.test.url, {});
    await lib.waitFrames(page, 5);
    await page.evaluate(() => {
      globalThis.quillmereTest.readPauseMsPerMB = 100;
      globalThis.clicked = [];
      document.querySelector('main h1').addEventListener('click', () => {
        globalThis.clicked.push(document.getElementById('status').textContent);
      });
    });
    const started = await lib.starts(page);
    await lib.chooseFolder(page, course.folder);
    const progress = () => page.evaluate(() => {
      const m = /^Reading spell\.csv: (\d+) of (\d+) MB$/.exec(document.getElementById('status').textContent);
      return m ? [Number(m[1]), Number(m[2])] : null;
    });
    await page.waitForFunction(() => /^Reading spell\.csv: \d+ of/.test(document.getElementById('status').textContent),
                               {polling: 'raf'});
    const first = await progress();
    assert.strictEqual(first[1], Math.round(spellBytes / 1e6), 'the size told');
    await lib.pageFrames(page, 10);
    await page.click('main h1');
    await page.waitForFunction((done) => {
      const m = /^Reading spell\.csv: (\d+) of/.exec(document.getElementById('status').textContent);
      return !m || Number(m[1]) > done;
    }, {polling: 'raf'}, first[0]);
    const later = await progress();
    assert.ok(later && later[0] > first[0] && later[0] < later[1], 'the progress did not move on before the end: ' +
              first + ' then ' + later);
    const clicked = await page.evaluate(() => globalThis.clicked);
    assert.strictEqual(clicked.length, 1, 'the click was not handled');
    assert.match(clicked[0], /^Reading spell\.csv: \d+ of \d+ MB$/, 'the click came after the reading');
    await lib.waitStart(page, started + 1, 10);
    await page.waitForFunction(() => document.getElementById('status').textContent === 'Playing big');
    const shown = (await lib.problemLines(page)).map((line) => line.split('/course').join('COURSE'));
    assert.deepStrictEqual(shown, expected, 'the lines under the picture');
    const {read, reads} = await page.evaluate(() => ({read: globalThis.quillmereTest.read, reads: globalThis.quillmereTest.reads}));
    assert.ok(read < 2 * spellBytes, read + ' bytes read for a course of ' + spellBytes + ' bytes and a gigabyte beside');
    // Read ahead 4 MiB at a time, not once for each of the program's reads:
    // a few reads for the large table, one or two for each small file.
    const files = fs.readdirSync(course.folder).length;
    console.log(reads + ' reads of the chosen files, ' + read + ' bytes');
    assert.ok(reads <= Math.ceil(spellBytes / (4 << 20)) + 2 * files, reads + ' reads of the chosen files');
  } finally {
    course.remove();
  }
}

// The speed toggle clicked and tapped at device-pixel ratios 2 and 3 (a
// phone's): on a screen of that ratio (--force-device-scale-factor) and
// under the browser's device emulation, where the observed device pixels
// and devicePixelRatio disagree; the clicks land where they are aimed, and
// the picture is a whole number of observed device pixels a pixel.
async function ratios(browser, servers) {
  for (const ratio of [2, 3]) {
    for (const emulated of [false, true]) {
      const own = emulated ? browser : await lib.launch(['--force-device-scale-factor=' + ratio]);
      try {
        for (const tap of [false, true]) {
          const label = (tap ? 'a tap' : 'a click') + ' at ratio ' + ratio + (emulated ? ', emulated' : '');
          const page = await own.newPage();
          await lib.emulate(page, {width: 900, height: 700, deviceScaleFactor: emulated ? ratio : 0, hasTouch: tap,
                                   isMobile: false});
          await lib.hook(page, {seed: SEED});
          await page.goto(servers.test.url);
          await lib.waitFrames(page, 10);
          const point = await lib.pagePoint(page, 368, 258);
          if (tap) await lib.tap(page, point.x, point.y);
          else await page.mouse.click(point.x, point.y);
          await lib.waitFrames(page, (await lib.frames(page)) + 10);
          assert.strictEqual(lib.cellWidth(await lib.canvasPixels(page)), 3, label + ' did not reach the toggle');
          const seen = await page.evaluate(() => ({ratio: devicePixelRatio, width: document.getElementById('game').getBoundingClientRect().width}));
          if (!emulated) {
            assert.strictEqual(seen.ratio, ratio, label + ': the screen\'s ratio');
            // 2x on 900 x 700 at ratio 2 and 3 (1800 and 2700 device pixels wide).
            assert.ok(Math.abs(seen.width * ratio - 400 * Math.min(Math.floor(900 * ratio / 400), Math.floor(640 * ratio / 300))) < 1,
                      label + ': the picture ' + seen.width + ' wide');
          }
          await page.close();
        }
      } finally {
        if (own !== browser) await own.close();
      }
    }
  }
}

// A phone upright (390 x 844 at ratio 3, a screen of that ratio; 360 x 640
// at 3 under the browser's device emulation, which observes one device
// pixel a CSS pixel; a desktop window taller than wide, in every engine):
// the picture is the width of the screen, drawn at the
// canvas's device size (the browser scales nothing), every game pixel a
// block of one colour, the headless frame's, and no stray pixel; clicks and taps
// map through the same blocks: on the device pixel just before the
// label's edge (x 10, y 50 are outside it) they miss, inside they choose
// it. Turned to landscape, the whole scale again.
async function phone(browser, servers) {
  const phones = [{label: '390 x 844 at 3', width: 390, height: 844, screen: 3, ratio: 3, mobile: true},
                  {label: '360 x 640 at 3, emulated', width: 360, height: 640, emulated: 3, ratio: 3, mobile: true},
                  {label: 'a window of 600 x 1000 at 1', width: 600, height: 1000, ratio: 1}];
  const expected = referenceFrames(path.join(root, 'gamedata'), [60]);
  for (const c of phones) {
    if (c.screen && lib.skipsPart('chromium-switches', 'phone ' + c.label)) continue;
    if (c.mobile && lib.skipsPart('mobile-emulation', 'phone ' + c.label)) continue;
    const own = c.screen ? await lib.launch(['--force-device-scale-factor=' + c.screen]) : browser;
    try {
      const page = await own.newPage();
      const view = (width, height) => (c.mobile
        ? lib.emulate(page, {width, height, deviceScaleFactor: c.emulated || 0, isMobile: true, hasTouch: true})
        : page.setViewport({width, height}));
      await view(c.width, c.height);
      await lib.hook(page, {seed: SEED, stopAt: 60});
      await page.goto(servers.test.url);
      await lib.waitFrames(page, 60);
      await lib.pageFrames(page, 3);
      const seen = await page.evaluate(() => {
        const r = document.getElementById('game').getBoundingClientRect();
        // (The screen less a scrollbar that takes room, as Firefox's on Linux.)
        return {left: r.left, top: r.top, width: r.width, height: r.height, screen: document.documentElement.clientWidth,
                ratio: devicePixelRatio};
      });
      assert.strictEqual(seen.ratio, c.ratio, c.label + ': the ratio');
      assert.ok(seen.left === 0 && Math.abs(seen.width - seen.screen) < 0.01, c.label + ': the picture ' + seen.width +
                ' wide at ' + seen.left + ' on a screen ' + seen.screen + ' wide');
      const shown = await lib.canvasPicture(page);
      assert.deepStrictEqual([shown.width, shown.height], [Math.round(seen.width * c.ratio), Math.round(seen.height * c.ratio)],
                             c.label + ': the canvas\'s size against its device pixels');
      const s = shown.width / 400;
      const at = (rgb, width, x, y) => rgb.readUIntBE((y * width + x) * 3, 3);
      const reference = expected[60];
      // Every block's middle pixel the headless pixel's colour, and every
      // device pixel the colour of the game pixel under it, or of the one
      // under a device pixel next to it (blocks may differ by one): on the
      // canvas, and on the screen (a screenshot, once the browser draws nothing of its own over it).
      const unlike = (pic) => {
        const pixel = (x, y) => at(pic.rgb, pic.width, Math.min(pic.width - 1, Math.max(0, x)),
                                   Math.min(pic.height - 1, Math.max(0, y)));
        // (Blocks of one device pixel or two: their middle is a pixel off
        // as the table rounds; blocks of two or more hold it.)
        const near = s < 2 ? [[0, 0], [-1, 0], [1, 0], [0, -1], [0, 1], [-1, -1], [1, -1], [-1, 1], [1, 1]] : [[0, 0]];
        let wrong = 0;
        for (let gy = 0; gy < 300; ++gy) {
          for (let gx = 0; gx < 400; ++gx) {
            const want = at(reference, 400, gx, gy);
            const mx = Math.floor((gx + 0.5) * s);
            const my = Math.floor((gy + 0.5) * s);
            if (!near.some(([ex, ey]) => pixel(mx + ex, my + ey) === want)) ++wrong;
          }
        }
        let stray = 0;
        // (The box the stray pixels lie in, for the message.)
        let [left, top, right, bottom] = [pic.width, pic.height, -1, -1];
        const under = (d, count) => [d - 1, d, d + 1].map((e) => Math.min(count - 1, Math.max(0, Math.floor(e / s))));
        for (let dy = 0; dy < pic.height; ++dy) {
          const ys = under(dy, 300);
          for (let dx = 0; dx < pic.width; ++dx) {
            const colour = pixel(dx, dy);
            const xs = under(dx, 400);
            if (!ys.some((gy) => xs.some((gx) => at(reference, 400, gx, gy) === colour))) {
              ++stray;
              [left, top] = [Math.min(left, dx), Math.min(top, dy)];
              [right, bottom] = [Math.max(right, dx), Math.max(bottom, dy)];
            }
          }
        }
        const where = stray ? ' (strays from ' + left + ', ' + top + ' to ' + right + ', ' + bottom + ')' : '';
        return {counts: {wrong, stray}, where};
      };
      const onCanvas = unlike(shown);
      assert.deepStrictEqual(onCanvas.counts, {wrong: 0, stray: 0}, c.label + ': blocks unlike the headless frame, ' +
                             'device pixels unlike the game pixels under and beside them' + onCanvas.where);
      // The screen may show the canvas a few frames late. And WebKitGTK
      // draws its overlay scroll indicator (the page scrolls: the help lies
      // below the picture) over the page's right edge, here over the
      // picture's, from the page's load: for 2 s, then fading out for 2.5 s
      // (gone 4.5 to 4.8 s after the load in every run, alone or beside
      // others), as a player sees it too. So the screen is read again until
      // it shows the picture alone: 20 times, and on until 15 s after the load.
      let onScreen = null;
      for (let i = 0; ; ++i) {
        const shot = png.decode(Buffer.from(await page.screenshot({type: 'png'})));
        const x0 = Math.round(seen.left * c.ratio);
        const y0 = Math.round(seen.top * c.ratio);
        const rgb = Buffer.alloc(shown.width * shown.height * 3);
        for (let y = 0; y < shown.height; ++y) shot.rgb.copy(rgb, y * shown.width * 3, ((y0 + y) * shot.width + x0) * 3,
                                                             ((y0 + y) * shot.width + x0 + shown.width) * 3);
        onScreen = unlike({width: shown.width, height: shown.height, rgb});
        if (!onScreen.counts.wrong && !onScreen.counts.stray) break;
        if (i >= 19 && await page.evaluate(() => performance.now()) > 15000) break;
        await lib.pageFrames(page, 3);
      }
      assert.deepStrictEqual(onScreen.counts, {wrong: 0, stray: 0}, c.label + ': the picture as shown: blocks unlike the ' +
                             'headless frame, device pixels unlike the game pixels under and beside them' + onScreen.where);
      // The device column where game column 10 gives way to 11 on a row of
      // the label where they differ, and the device row where 50 gives way
      // to 51 likewise, as drawn.
      const row = [50, 51, 52, 53, 54, 55, 56, 57, 58].find((y) => at(reference, 400, 10, y) !== at(reference, 400, 11, y));
      const column = Array.from({length: 60}, (_, i) => i + 10).find((x) => at(reference, 400, x, 50) !== at(reference, 400, x, 51));
      assert.ok(row !== undefined && column !== undefined, 'no edge of the label to aim at');
      const middleY = Math.floor((row + 0.5) * s);
      let edgeX = Math.floor(10.5 * s);
      while (at(shown.rgb, shown.width, edgeX, middleY) === at(reference, 400, 10, row)) ++edgeX;
      const middleX = Math.floor((column + 0.5) * s);
      let edgeY = Math.floor(50.5 * s);
      while (at(shown.rgb, shown.width, middleX, edgeY) === at(reference, 400, column, 50)) ++edgeY;

      await page.evaluate(() => { globalThis.quillmereTest.stopAt = 1e9; });
      const chosenPixels = async () => {
        await lib.waitFrames(page, (await lib.frames(page)) + 5);
        const now = await lib.canvasPicture(page);
        let chosen = 0;
        for (let y = 50; y < 60; ++y) {
          for (let x = 0; x < 130; ++x) {
            if (at(now.rgb, now.width, Math.floor((x + 0.5) * s), Math.floor((y + 0.5) * s)) === 0x80C080) ++chosen;
          }
        }
        return chosen;
      };
      // (Touches come in whole CSS pixels: the edges are aimed at with the
      // mouse, which has device pixels, then moved away.)
      const click = async (dx, dy) => {
        await page.mouse.click(seen.left + (dx + 0.25) / c.ratio, seen.top + (dy + 0.25) / c.ratio);
        await lib.waitFrames(page, (await lib.frames(page)) + 3);
        await page.mouse.move(1, 1);
      };
      assert.strictEqual(await chosenPixels(), 0, c.label + ': EX chosen before any tap');
      await click(edgeX - 1, middleY);
      assert.strictEqual(await chosenPixels(), 0, c.label + ': a click on the last device column of game column 10 chose EX');
      await click(Math.floor(20.5 * s), edgeY - 1);
      assert.strictEqual(await chosenPixels(), 0, c.label + ': a click on the last device row of game row 50 chose EX');
      await click(edgeX, edgeY);
      assert.ok((await chosenPixels()) > 0, c.label + ': a click on the first device pixel of game pixel (11, 51) missed EX');
      // A tap on another label (the first stage's, 1ステージ at y 40) chooses it.
      if (!lib.skipsPart('touch', 'phone ' + c.label + ': a tap')) {
        const point = await lib.pagePoint(page, 20, 44);
        await lib.tap(page, point.x, point.y);
        assert.strictEqual(await chosenPixels(), 0, c.label + ': EX still chosen after a tap on the stage label');
      }

      // Landscape: the largest whole scale, the canvas the drawing area's size.
      await view(c.height, c.width);
      await page.waitForFunction(() => document.getElementById('game').getBoundingClientRect().width < innerWidth, {polling: 20});
      await lib.waitFrames(page, (await lib.frames(page)) + 5);
      const turned = await lib.canvasPicture(page);
      const width = await page.evaluate(() => document.getElementById('game').getBoundingClientRect().width * devicePixelRatio);
      assert.deepStrictEqual([turned.width, turned.height], [400, 300], c.label + ' turned: the canvas\'s size');
      assert.ok(Math.abs(width / 400 - Math.round(width / 400)) < 0.01, c.label + ' turned: a picture ' + width + ' device pixels wide');
      await page.close();
    } finally {
      if (own !== browser) await own.close();
    }
  }
}

// A window made smaller while the game plays (the picture from 2x to 1x):
// the game hears the new stage, so a click aimed at the speed toggle where
// the picture now stands reaches it (by the old stage's placement it would
// land far from it).
async function resized(browser, servers) {
  const page = await lib.openTestPage(browser, servers.test.url, {seed: SEED});
  await lib.waitFrames(page, 10);
  const width = () => page.evaluate(() => document.getElementById('game').getBoundingClientRect().width);
  assert.strictEqual(await width(), 800, 'the picture before the window shrank');
  await page.setViewport({width: 600, height: 500});
  await page.waitForFunction(() => document.getElementById('game').getBoundingClientRect().width === 400, {polling: 20});
  await clickAt(page, 368, 258);
  await lib.waitFrames(page, (await lib.frames(page)) + 10);
  assert.strictEqual(lib.cellWidth(await lib.canvasPixels(page)), 3, 'the click did not reach the toggle');
}

// A tapped label is chosen and drawn in the chosen colour, not left in the
// colour of the label under the pointer: a tap leaves no pointer behind
// (a mouse's click, the pointer staying, leaves the label lit).
async function tapLeaves(browser, servers) {
  for (const tap of [true, false]) {
    const page = await lib.openTestPage(browser, servers.test.url, {seed: SEED});
    await lib.emulate(page, {width: 900, height: 700, hasTouch: tap, isMobile: false});
    // The practice labels are up by frame 60.
    await lib.waitFrames(page, 60);
    // The label EXステージ, rows 50 to 59.
    const point = await lib.pagePoint(page, 20, 54);
    if (tap) await lib.tap(page, point.x, point.y);
    else await page.mouse.click(point.x, point.y);
    await lib.waitFrames(page, (await lib.frames(page)) + 10);
    const rgb = await lib.canvasPixels(page);
    let chosen = 0;
    let lit = 0;
    for (let y = 50; y < 60; ++y) {
      for (let x = 0; x < 130; ++x) {
        const i = (y * 400 + x) * 3;
        if (rgb[i] === 128 && rgb[i + 1] === 192 && rgb[i + 2] === 128) ++chosen;
        if (rgb[i] === 128 && rgb[i + 1] === 255 && rgb[i + 2] === 128) ++lit;
      }
    }
    if (tap) assert.ok(chosen > 0 && lit === 0, 'the tapped label: ' + chosen + ' pixels chosen, ' + lit + ' lit');
    else assert.ok(chosen === 0 && lit > 0, 'the clicked label: ' + chosen + ' pixels chosen, ' + lit + ' lit');
    await page.close();
  }
}

// The canvas is sized and placed before the program runs: no layout shift
// on a desktop's window or a phone's, and the picture's box never moves.
async function layoutShift(browser, servers) {
  const views = [{width: 1350, height: 940, deviceScaleFactor: 1, isMobile: false, hasTouch: false},
                 {width: 412, height: 823, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true}];
  for (const viewport of views) {
    const page = await browser.newPage();
    await lib.emulate(page, viewport);
    await lib.hook(page, {});
    await page.evaluateOnNewDocument(() => {
      globalThis.shifts = [];
      globalThis.boxes = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
          globalThis.shifts.push(entry.value + ': ' + entry.sources.map((source) =>
            (source.node ? source.node.id || source.node.nodeName : '?') + ' ' + JSON.stringify(source.previousRect) +
            ' to ' + JSON.stringify(source.currentRect)).join(', '));
        }
      }).observe({type: 'layout-shift', buffered: true});
      const look = () => {
        const canvas = document.getElementById('game');
        if (canvas && getComputedStyle(canvas).visibility !== 'hidden') {
          const r = canvas.getBoundingClientRect();
          const box = [r.left, r.top, r.width, r.height].join(',');
          if (globalThis.boxes[globalThis.boxes.length - 1] !== box) globalThis.boxes.push(box);
        }
        requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    });
    await page.goto(servers.test.url);
    await lib.waitFrames(page, 30);
    await lib.pageFrames(page, 2);
    const {shifts, boxes} = await page.evaluate(() => ({shifts: globalThis.shifts, boxes: globalThis.boxes}));
    assert.deepStrictEqual(shifts, [], viewport.width + ' x ' + viewport.height + ': layout shifts');
    assert.strictEqual(boxes.length, 1, viewport.width + ' x ' + viewport.height + ': the picture moved: ' + boxes.join(' then '));
    await page.close();
  }
}

// In a game site's frame of 800 x 600 or 960 x 600 the picture shows at
// 2x, the controls folded small over its bottom strip, all in the frame,
// and nothing scrolls; the game runs there (a frame's page counts as
// focused).
async function frame(browser, servers) {
  lib.needs('frames');
  for (const [width, height] of [[800, 600], [960, 600]]) {
    const label = 'a frame of ' + width + ' x ' + height;
    const page = await browser.newPage();
    await page.setViewport({width: 1000, height: 800});
    await lib.hook(page, {});
    await page.setContent('<!DOCTYPE html><body style="margin:0"><iframe src="' + servers.test.url +
                          '" width="' + width + '" height="' + height + '" style="border:0"></iframe></body>');
    const inner = page.frames().find((f) => f !== page.mainFrame());
    await inner.waitForFunction(() => globalThis.quillmereTest && globalThis.quillmereTest.frames >= 30, {polling: 20});
    const seen = await inner.evaluate(() => {
      const box = (id) => { const r = document.getElementById(id).getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
      return {canvas: box('game'), bar: box('bar'), own: box('own'), folded: document.body.classList.contains('folded'),
              scroll: window.scrollX + window.scrollY};
    });
    const left = (width - 800) / 2;
    assert.deepStrictEqual(seen.canvas, [left, 0, left + 800, 600], label + ': the picture');
    assert.ok(seen.folded, label + ': the controls did not fold');
    assert.ok(seen.own[0] >= 0 && seen.own[1] >= 0 && seen.own[2] <= width && seen.own[3] <= height,
              label + ': the button outside the frame: ' + seen.own);
    assert.strictEqual(seen.scroll, 0, label + ': the frame scrolled');
    // The folded controls over the picture's last 20 rows only (under the
    // status panel's text), where the game draws nothing but one colour a
    // row (the panel's background), not over its top line.
    const rows = [(seen.bar[1] - seen.canvas[1]) / 2, (seen.bar[3] - seen.canvas[1]) / 2];
    assert.ok(rows[0] >= 280 - 0.01 && rows[1] <= 300.01 && seen.bar[0] >= seen.canvas[0] - 0.01 &&
              seen.bar[2] <= seen.canvas[2] + 0.01, label + ': the folded controls cover rows ' + rows + ', box ' + seen.bar);
    const rgb = await inner.evaluate(() => globalThis.quillmereTest.pixels()).then((b) => Buffer.from(b, 'base64'));
    for (let y = Math.floor(rows[0]); y < Math.ceil(rows[1]); ++y) {
      const colours = new Set();
      for (let x = 1; x < 399; ++x) colours.add(rgb.readUIntBE((y * 400 + x) * 3, 3));
      assert.strictEqual(colours.size, 1, label + ': row ' + y + ' under the folded controls holds ' + colours.size + ' colours');
    }
    // A wheel turned over the picture scrolls neither the frame's page nor
    // the page around it.
    await page.mouse.move(width / 2, 300);
    await page.mouse.wheel({deltaY: 300});
    await lib.pageFrames(page, 10);
    assert.deepStrictEqual(await Promise.all([inner, page.mainFrame()].map((f) => f.evaluate(() => window.scrollY))), [0, 0],
                           label + ': a wheel over the picture scrolled');
    await page.close();
  }
  // A window with room below the picture (and beside it for a scrollbar, as
  // Firefox's on Linux takes) keeps them there.
  const own = await lib.openTestPage(browser, servers.test.url, {}, {width: 830, height: 680});
  await lib.waitFrames(own, 5);
  const below = await own.evaluate(() => ({folded: document.body.classList.contains('folded'),
                                           canvas: document.getElementById('game').getBoundingClientRect().width}));
  assert.deepStrictEqual(below, {folded: false, canvas: 800});
  // There a wheel over the picture scrolls nothing, below it the page.
  await own.mouse.move(400, 300);
  await own.mouse.wheel({deltaY: 300});
  await lib.pageFrames(own, 10);
  assert.strictEqual(await own.evaluate(() => window.scrollY), 0, 'a wheel over the picture scrolled');
  await own.mouse.move(400, 660);
  await own.mouse.wheel({deltaY: 300});
  await own.waitForFunction(() => window.scrollY > 0, {polling: 20, timeout: 10000});
}

// On a phone (a screen of ratio 3, 390 x 844) a swipe on the picture does
// not scroll the page; a swipe above or below it (upright, the picture
// fills the width) does, down to the help.
async function touchSwipe(browser, servers) {
  const page = await browser.newPage();
  await lib.emulate(page, {width: 390, height: 844, deviceScaleFactor: 0, isMobile: true, hasTouch: true});
  await lib.hook(page, {});
  await page.goto(servers.test.url);
  await lib.waitFrames(page, 10);
  const session = await page.createCDPSession();
  const swipe = async (x, y) => {
    await session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]});
    for (let i = 1; i <= 10; ++i) await session.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [{x, y: y - i * 15}]});
    await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await lib.pageFrames(page, 5);
    return page.evaluate(() => window.scrollY);
  };
  const canvas = await page.evaluate(() => { const r = document.getElementById('game').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
  const below = await page.evaluate(() => document.getElementById('stage').getBoundingClientRect().bottom);
  assert.ok(canvas[1] > 60 && below - canvas[1] - canvas[3] > 60, 'no room above and below the picture: ' + canvas);
  assert.strictEqual(await swipe(canvas[0] + canvas[2] / 2, canvas[1] + canvas[3] / 2), 0, 'a swipe on the picture scrolled');
  assert.ok((await swipe(canvas[0] + canvas[2] / 2, canvas[1] / 2)) > 50, 'a swipe above the picture did not scroll');
  await page.evaluate(() => window.scrollTo(0, 0));
  await lib.pageFrames(page, 2);
  assert.ok((await swipe(canvas[0] + canvas[2] / 2, (canvas[1] + canvas[3] + below) / 2)) > 50,
            'a swipe below the picture did not scroll');
  await session.detach();
}

// A program that does not load is told with its cause: the file the server
// did not give.
async function loadFailure(browser, servers) {
  for (const name of ['quillmere.wasm', 'quillmere.data', 'quillmere.js', 'worker.js', 'page.js']) {
    // Named by their contents in the page's folder: quillmere.0123456789ab.wasm.
    const [base, ext] = name.split('.');
    const named = base + '(\\.[0-9a-f]{12})?\\.' + ext;
    servers.answer = (pathname) => (new RegExp('/' + named + '$').test(pathname) ? 404 : undefined);
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const pages = () => servers.test.requests.filter((pathname) => pathname === '/').length;
    const before = pages();
    await page.goto(servers.test.url);
    // Loaded once more, marked so, and then only told.
    await page.waitForFunction(() => location.hash === '#reloaded' &&
                               document.getElementById('stage').textContent.includes('could not be loaded'));
    await new Promise((resolve) => setTimeout(resolve, 1500));
    assert.strictEqual(pages() - before, 2, name + ': the page\'s loads');
    const words = await page.evaluate(() => document.getElementById('stage').textContent);
    assert.match(words, new RegExp(named + ' \\(404'), name + ': ' + words);
    assert.ok(!words.includes('disk'), name + ': blamed on the disk: ' + words);
    assert.ok(await page.evaluate(() => document.getElementById('own').disabled), name + ': a course can be chosen');
    await context.close();
  }
  servers.answer = null;
}

// A page left for another (its licence) and shown again from the browser's
// back-forward cache plays on, though it lost the focus before it went (a
// blur that the page heard, then no focus event on its return).
async function backForward(browser, servers) {
  const page = await lib.openTestPage(browser, servers.test.url, {});
  // Whether the browser keeps a page in its back-forward cache is its own
  // choice (a busy machine makes Chromium drop it now and then): a page it
  // loaded anew instead is left for up to two more tries, said in a line.
  for (let round = 1; ; ++round) {
    await lib.waitFrames(page, 10);
    await page.evaluate(() => {
      window.addEventListener('pageshow', (event) => { globalThis.quillmereShownFromCache = event.persisted; });
      window.dispatchEvent(new Event('blur'));
    });
    await page.waitForFunction(() => !document.getElementById('paused').hidden);
    // (Not by a click: a press on the page gives it the focus.)
    await Promise.all([page.waitForNavigation(), page.evaluate(() => { location.href = 'licence.txt'; })]);
    await lib.goBack(page);
    if (await page.evaluate(() => globalThis.quillmereShownFromCache) === true) break;
    assert.ok(round < 3, 'the page shown again from the back-forward cache in none of 3 tries');
    console.log('back-forward: try ' + round + ': the browser loaded the page anew, not from its back-forward cache');
  }
  const before = await lib.frames(page);
  assert.ok(before >= 10, 'the game\'s frames on its return: ' + before);
  await lib.waitFrames(page, before + 20);
  assert.strictEqual(await pausedShown(page), false, 'the Paused sign on the page shown again');
}

// No request leaves the page's folder, whatever the player does, and the
// page keeps nothing: no cookie, local storage or database. The page's
// requests, its game worker's among them, are watched (not held: a held
// request of a worker is never let go); no other host resolves.
async function requests(browser, servers) {
  const own = await lib.launch(['--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1']);
  try {
    await requestsIn(own, servers);
  } finally {
    await own.close();
  }
}

async function requestsIn(browser, servers) {
  const page = await browser.newPage();
  const elsewhere = [];
  const program = [];
  page.on('request', (request) => {
    if (!request.url().startsWith(servers.page.url) && !/^(data|blob):/.test(request.url())) elsewhere.push(request.url());
    if (/\/quillmere(\.[0-9a-f]{12})?\.wasm$/.test(request.url())) program.push(request.url());
  });
  await lib.hook(page, {});
  await page.goto(servers.page.url);
  // The service worker has fetched what it keeps.
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await playing(page);
  const course = lib.makeCourse(root, 'my-course', 'shipped');
  try {
    await lib.chooseFolder(page, course.folder);
    await page.waitForFunction(() => document.getElementById('status').textContent === 'Playing my-course');
    await playing(page);
    await page.click('#shipped');
    await page.waitForFunction(() => document.getElementById('shipped').hidden);
    await playing(page);
  } finally {
    course.remove();
  }
  assert.deepStrictEqual(elsewhere, [], 'requests outside the page\'s folder');
  // The worker's requests are among those watched.
  assert.ok(program.length >= 1, 'the program\'s request was not seen');
  const kept = await page.evaluate(async () => ({
    cookies: document.cookie, local: localStorage.length, session: sessionStorage.length,
    databases: indexedDB.databases ? (await indexedDB.databases()).length : 0,
  }));
  assert.deepStrictEqual(kept, {cookies: '', local: 0, session: 0, databases: 0});
}

// The page itself: its title, the icon, the manifest and everything it
// names, the game's licence (LICENSE) and the font's linked, the authors'
// guide (docs/courses.md) linked from the help, the project's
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
      guide: await (await fetch(document.querySelector('a[href="courses.txt"]').href)).text(),
      version: document.getElementById('version').textContent,
      help: document.querySelector('main').textContent.includes('What each practice choice trains'),
      // Told to screen readers as they change; the notice for a browser
      // without JavaScript first on the page.
      announced: ['status', 'problems'].map((id) => document.getElementById(id).getAttribute('aria-live')),
      first: document.body.firstElementChild.tagName,
    };
  });
  assert.deepStrictEqual(found.announced, ['polite', 'polite'], 'aria-live of the status line and the problems');
  assert.strictEqual(found.first, 'NOSCRIPT', 'the first element of the page');
  delete found.announced;
  delete found.first;
  assert.deepStrictEqual(found, {icon: true, name: 'Quillmere', start: './', display: 'standalone', largest: 512,
                                 icons: found.icons.map(() => true), licence: true, help: true,
                                 gameLicence: fs.readFileSync(path.join(root, 'LICENSE'), 'utf8'),
                                 guide: fs.readFileSync(path.join(root, 'docs', 'courses.md'), 'utf8'),
                                 version: fs.readFileSync(path.join(root, 'CMakeLists.txt'), 'utf8')
                                     .match(/project\(Quillmere VERSION ([0-9.]+)/)[1]});

  const bare = await browser.newPage();
  await lib.hook(bare, {noContext: true});
  await bare.goto(servers.page.url);
  await bare.waitForFunction(() => document.getElementById('stage').textContent.includes('cannot draw the game'));
  const old = await browser.newPage();
  await old.evaluateOnNewDocument(() => { delete HTMLCanvasElement.prototype.transferControlToOffscreen; });
  await old.goto(servers.page.url);
  await old.waitForFunction(() => document.getElementById('stage').textContent.includes('cannot draw from a worker'));
}

// Two canvases a while apart differ: the game is running.
// (Any build: the pixels through the tests' hooks, lib.hook.)
async function playing(page) {
  let first = null;
  for (let i = 0; i < 200; ++i) {
    await lib.pageFrames(page, 5);
    const now = await lib.canvasPixels(page);
    if (!now.length) continue;
    if (!first) first = now;
    else if (differingPixels(first, now) > 0) return;
  }
  assert.fail('the picture stood still for 1000 animation frames');
}

// After one visit the page opens and plays with the server stopped.
async function offline(browser, servers) {
  const page = await browser.newPage();
  await lib.hook(page, {});
  await page.goto(servers.page.url);
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await playing(page);
  await servers.page.close();
  servers.page.closed = true;
  await page.reload();
  await playing(page);
  assert.deepStrictEqual(await lib.problemLines(page), []);
}

const CASES = {
  pixels, unfocused, hidden, requests, offline, 'chosen-folder': chosenFolder, 'broken-courses': brokenCourses,
  'large-courses': largeCourses, page: pageItself, dropped, 'utf8-course': utf8Course,
  'speed-toggle': (b, s) => speedToggle(b, s, false), tap: (b, s) => speedToggle(b, s, true),
  'fast-display': fastDisplay, 'frame-requests': frameRequests, 'replaced-game': replacedGame,
  'odd-placement': oddPlacement, 'zip-course': zipCourse, phone, 'focus-race': focusRace, 'own-folder': ownFolder,
  reading: readingCourse, ratios, 'tap-leaves': tapLeaves, 'layout-shift': layoutShift, frame, 'touch-swipe': touchSwipe,
  'load-failure': loadFailure, 'back-forward': backForward,
  resized,
};

lib.runCase(caseName, async () => {
  const test = CASES[caseName];
  if (!test) throw new Error('no case ' + caseName + ' (' + Object.keys(CASES).join(', ') + ')');
  const servers = {answer: null};
  servers.page = await lib.serve(path.resolve(pageDir));
  servers.test = await lib.serve(path.resolve(testPageDir), (pathname) => (servers.answer ? servers.answer(pathname) : undefined));
  // A phone's screen for the swipe: a ratio of 3 the page observes.
  const browser = await lib.launch(caseName === 'touch-swipe' ? ['--force-device-scale-factor=3'] : []);
  try {
    await test(browser, servers);
  } finally {
    await browser.close();
    if (!servers.page.closed) await servers.page.close();
    await servers.test.close();
  }
});
