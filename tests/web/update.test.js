// The web page's versions, in the engine that QUILLMERE_BROWSER names
// (lib.js): a new build put
// on the host reaches a returning visitor, an open tab keeps its own build,
// two copies of the page on one host keep their own offline copies, and the
// same sources give the same files. One case a run:
//   node update.test.js CASE PAGE TEST_PAGE REFERENCE ROOT BUILD
// PAGE, TEST_PAGE: the page as shipped and with the tests' program;
// REFERENCE: quillmere_web_reference; ROOT: the source tree; BUILD: the web
// build folder (its packaging/web/*.staged: the files before finish.js).
'use strict';
const assert = require('assert');
const {execFileSync} = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const lib = require('./lib');

const [caseName, pageDir, testPageDir, reference, root, buildDir] = process.argv.slice(2);
const SEED = 7;
const DAY = 24 * 3600 * 1000;

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.txt': 'text/plain; charset=utf-8',
};

// A static host as a plain one is: each folder under its own path, every
// file dated by its folder's date (Last-Modified, If-Modified-Since answered
// with 304), and the given headers (none: no Cache-Control at all). The
// folders can be replaced, as a new build is put on a host.
function host() {
  const sites = {};
  const hooks = {};
  const requests = [];
  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    // (The browser's own fetch of a service worker's script says so.)
    const seen = {path: url.pathname, bytes: 0, worker: request.headers['service-worker'] === 'script'};
    requests.push(seen);
    if (hooks[url.pathname]) {
      await hooks[url.pathname]();
      response.writeHead(204, {'Cache-Control': 'no-store'});
      response.end();
      return;
    }
    const prefix = Object.keys(sites).find((p) => url.pathname.startsWith(p));
    if (!prefix) {
      response.writeHead(404);
      response.end();
      return;
    }
    const site = sites[prefix];
    let name = decodeURIComponent(url.pathname.slice(prefix.length)) || 'index.html';
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(site.folder, name);
    if (!file.startsWith(site.folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    const modified = new Date(Math.floor(site.date / 1000) * 1000);
    const since = request.headers['if-modified-since'];
    const headers = {'Last-Modified': modified.toUTCString(), ...site.headers};
    if (since && new Date(since) >= modified) {
      response.writeHead(304, headers);
      response.end();
      return;
    }
    response.writeHead(200, {...headers, 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
    const data = fs.readFileSync(file);
    // (With the tests' loader, as lib.serve gives pages.)
    const body = path.extname(file) === '.html' ? lib.withInitLoader(data) : data;
    seen.bytes = body.length;
    response.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        origin: 'http://127.0.0.1:' + server.address().port,
        put(prefix, folder, date, headers = {}) { sites[prefix] = {folder: path.resolve(folder), date, headers}; },
        // Every request's path and the bytes of its answer's body, as they came.
        requests,
        // hook(path, fn): a request of path is answered (204, nothing) once
        // the promise that fn gives has settled.
        hook(where, fn) { hooks[where] = fn; },
        close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
      });
    });
  });
}

// The headless game's frames in folder.
function referenceFrames(folder, frames) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'quillmere-reference-'));
  execFileSync(reference, [String(SEED), folder, out, ...frames.map(String)]);
  const result = {};
  for (const n of frames) result[n] = fs.readFileSync(path.join(out, 'frame-' + n + '.rgb'));
  fs.rmSync(out, {recursive: true, force: true});
  return result;
}

// The first spell's name in the shipped spell.csv, and the same table with
// that name replaced by as many W's: a renamed spell whose table keeps its
// length, so that a course file packed for the old build reads the new
// name at the same offsets.
function renamedSpellTable() {
  const table = fs.readFileSync(path.join(root, 'gamedata', 'spell.csv'));
  const lines = table.toString('latin1').split('\r\n');
  const name = lines[1].split(',')[1];
  assert.ok(name.length >= 2, 'the first spell has a name');
  lines[1] = lines[1].replace(',' + name + ',', ',' + 'W'.repeat(name.length) + ',');
  return {old: table, renamed: Buffer.from(lines.join('\r\n'), 'latin1')};
}

// Build B of the tests' page: the heading "Quillmere B" and the first spell
// renamed, put together from the staged files as the build does (finish.js).
function buildB(work) {
  const stage = path.join(work, 'stage');
  fs.cpSync(path.join(buildDir, 'packaging/web/test-page.staged'), stage, {recursive: true});
  const html = path.join(stage, 'index.html');
  fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('<h1>Quillmere</h1>', '<h1>Quillmere B</h1>'));
  const spells = renamedSpellTable();
  const data = path.join(stage, 'quillmere.data');
  const bytes = fs.readFileSync(data);
  const at = bytes.indexOf(spells.old);
  assert.ok(at >= 0 && bytes.indexOf(spells.old, at + 1) < 0, 'spell.csv once in quillmere.data');
  spells.renamed.copy(bytes, at);
  fs.writeFileSync(data, bytes);
  const out = path.join(work, 'b');
  execFileSync(process.execPath, [path.join(root, 'packaging/web/assemble/finish.js'), stage, out], {stdio: 'ignore'});
  // The course of build B as a folder, for the headless game.
  const course = path.join(work, 'course-b');
  fs.cpSync(path.join(root, 'gamedata'), course, {recursive: true});
  fs.writeFileSync(path.join(course, 'spell.csv'), spells.renamed);
  return {folder: out, course};
}

// What a page shows and its workers' states, for a failure's message.
function describe(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    const state = (w) => (w ? w.state : '-');
    return 'heading "' + document.querySelector('h1').textContent + '", offer ' +
      (document.getElementById('update').hidden ? 'hidden' : 'shown') + ', controller ' +
      state(navigator.serviceWorker.controller) + ', registration ' +
      (registration ? [registration.installing, registration.waiting, registration.active].map(state).join('/') : 'none');
  }).catch((error) => 'unknown (' + error.message + ')');
}

// Waits until fn is true in page; a failure says what the page showed.
async function waitFor(page, fn, label, ...args) {
  try {
    await page.waitForFunction(fn, {polling: 50, timeout: 60000}, ...args);
  } catch (error) {
    throw new Error(label + ': ' + error.message + '; the page: ' + (await describe(page)));
  }
}

function heading(page) {
  return page.evaluate(() => document.querySelector('h1').textContent);
}

function offered(page, label) {
  return waitFor(page, () => !document.getElementById('update').hidden &&
                 document.getElementById('update').textContent.includes('A new version is ready'), label);
}

// After the first visit the page's worker is in place (kept offline).
// hooks: functions run in the page before its own scripts at every load.
async function firstVisit(browser, url, hooks = []) {
  const page = await browser.newPage();
  await page.setViewport({width: 900, height: 700});
  await lib.hook(page, {seed: SEED});
  for (const fn of hooks) await page.evaluateOnNewDocument(fn);
  page.on('pageerror', (error) => console.error('page error: ' + error));
  await page.goto(url);
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await lib.waitFrames(page, 5);
  // Nothing newer to offer on a first visit, once its worker has passed
  // through installed to activated.
  await waitFor(page, async () => (await navigator.serviceWorker.ready).active.state === 'activated',
                'the first visit\'s worker activated');
  assert.ok(await page.evaluate(() => document.getElementById('update').hidden),
            'a first visit offers a new version');
  return page;
}

// Lets the game run to frame n, stands it still there and compares the canvas.
async function checkFrame(page, n, expected, label) {
  await page.evaluate((stop) => { globalThis.quillmereTest.stopAt = stop; }, n);
  await lib.waitFrames(page, n);
  const shown = await lib.canvasPixels(page);
  assert.ok(shown.equals(expected), label + ': frame ' + n + ' differs from the headless frame');
}

// The game running in page stood still a few frames on, and compared with
// the headless game's frame in course.
async function checkCourse(page, course, label) {
  const n = (await lib.frames(page)) + 10;
  await checkFrame(page, n, referenceFrames(course, [n])[n], label);
}

// Loads page (reloading the tab or coming back in a new one) until it shows
// the build headed title, twice at most; a load ends showing it, or the old
// build with the new one offered. Returns the page and the loads it took.
async function loadUntil(context, page, url, title, how, label) {
  let loads = 0;
  for (; loads < 2 && (await heading(page)) !== title; ++loads) {
    if (how === 'reload') {
      await page.reload();
    } else {
      await page.close();
      page = await lib.openTestPage(context, url, {seed: SEED});
    }
    await waitFor(page, (t) => document.querySelector('h1').textContent === t ||
                  !document.getElementById('update').hidden, label + ', load ' + (loads + 1), title);
  }
  assert.strictEqual(await heading(page), title, label + ': "' + title + '" after ' + loads + ' loads');
  return {page, loads};
}

// A returning visitor, whatever the host's cache headers and whatever the
// new files' dates, plays the new build on the first or the second load
// after it was put on the host, by reloading the tab or by coming back in a
// new one; a page, its program and its course come from the same build (the
// renamed spell on the screen). The host answers a check of a file by its
// date (304 when the copy the browser holds is as new or newer): a build
// whose files are dated before the one it replaces is told by no date. dates:
// what the host's files are dated, in days before now, as each build is put
// there in turn: the visitor's build A, then B, then (a rollback) A again.
const UPDATES = {
  update: {dates: [2, 0], hows: ['reload', 'new tab'],
           headers: [{}, {'Cache-Control': 'max-age=600'}, {'Cache-Control': 'no-cache'}]},
  'update-older': {dates: [1, 2], hows: ['reload', 'new tab'], headers: [{}, {'Cache-Control': 'max-age=3600'}]},
  'update-rollback': {dates: [2, 0, 1 / 24], hows: ['reload', 'new tab'], headers: [{}, {'Cache-Control': 'max-age=3600'}]},
};

async function update(browser, work, caseName) {
  const b = buildB(work);
  const {dates, hows, headers: cases} = UPDATES[caseName];
  const builds = [{folder: testPageDir, title: 'Quillmere', course: path.join(root, 'gamedata')},
                  {folder: b.folder, title: 'Quillmere B', course: b.course}];
  for (const how of hows) {
    for (const headers of cases) {
      const server = await host();
      const context = await browser.createBrowserContext();
      const label = how + ', ' + (Object.values(headers)[0] || 'no cache header');
      try {
        const url = server.origin + '/quillmere/';
        server.put('/quillmere/', testPageDir, Date.now() - dates[0] * DAY, headers);
        let page = await firstVisit(context, url);
        assert.strictEqual(await heading(page), 'Quillmere');
        for (let i = 1; i < dates.length; ++i) {
          const build = builds[i % 2];
          const began = Date.now();
          server.put('/quillmere/', build.folder, Date.now() - dates[i] * DAY, headers);
          const where = label + ', ' + build.title + (i >= 2 ? ' put back' : '') + ' dated ' +
                        dates[i] * 24 + ' hours back';
          let loads;
          ({page, loads} = await loadUntil(context, page, url, build.title, how, where));
          await checkCourse(page, build.course, where + ': the build\'s course');
          console.log(where + ': the build on load ' + loads + ' (' + (Date.now() - began) + ' ms)');
        }
      } finally {
        await context.close();
        await server.close();
      }
    }
  }
}

// A returning visitor's tab: visited once, then reloaded (controlled by the
// page's worker), playing.
async function controlledTab(browser, url, hooks) {
  const page = await firstVisit(browser, url, hooks);
  await page.reload();
  await waitFor(page, () => navigator.serviceWorker.controller !== null, 'the tab, reloaded');
  await lib.waitFrames(page, 5);
  return page;
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// The browser's own check of the page's worker, as on opening a page.
function browserChecks(page, scope) {
  return page.evaluate(async (where) => {
    await (await navigator.serviceWorker.getRegistration(where)).update();
  }, scope);
}

// Runs test({b, server, url, putB}): b is build B (buildB), server a host
// that serves the tests' page (build A) at url, dated days back, closed once
// test ends. putB(label, tab, page): build B put on the host, found by the
// browser's check of the page's worker from page (tab unless given), and
// offered in tab.
async function onHost(work, test, days = 1) {
  const b = buildB(work);
  const server = await host();
  const url = server.origin + '/quillmere/';
  const putB = async (label, tab, page = tab) => {
    server.put('/quillmere/', b.folder, Date.now());
    await browserChecks(page, '/quillmere/');
    await offered(tab, label);
  };
  try {
    server.put('/quillmere/', testPageDir, Date.now() - days * DAY);
    return await test({b, server, url, putB});
  } finally {
    await server.close();
  }
}

// Page hooks: timers of ten minutes or more run 1800 times sooner (half an
// hour in a second); the page's clock (Date.now) moved on by
// quillmereClockShift milliseconds.
function quickTimers() {
  const native = window.setTimeout;
  window.setTimeout = (fn, ms, ...rest) => native(fn, ms >= 10 * 60 * 1000 ? ms / 1800 : ms, ...rest);
}
function shiftedClock() {
  const now = Date.now;
  Date.now = () => now() + (globalThis.quillmereClockShift || 0);
}

// The page hidden (its visibilityState made to answer "hidden") or shown.
function setHidden(page, hidden) {
  return page.evaluate((hide) => {
    if (hide) Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
    else delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// The host's requests from index from on, as "path bytes", less the
// browser's own checks of sw.js that the host answers "not modified"
// (without a byte; Chromium makes one a few seconds after a load).
function requestsFrom(server, from) {
  // Not the browser's own checks of the page's worker (Chromium's answered
  // 304, WebKit's, unconditional, whole).
  return server.requests.slice(from).filter((r) => !r.worker).map((r) => r.path + ' ' + r.bytes)
    .filter((r) => !/\/sw\.js 0$/.test(r));
}

// A lone tab left open, a returning visitor's, hears of a new build without
// a reload: the page asks the host every half hour (here every second),
// each time with one request of a few bytes, and offers a build put there
// meanwhile, dated older; the tab keeps playing its own.
function loneTab(browser, work) {
  return onHost(work, async ({b, server, url}) => {
    const tab = await controlledTab(browser, url, [quickTimers]);
    const from = server.requests.length;
    await sleep(3500);
    const seen = requestsFrom(server, from);
    assert.ok(seen.length >= 2, 'the checks of 3.5 s at one a second: ' + JSON.stringify(seen));
    assert.ok(seen.every((r) => /^\/quillmere\/build\.txt [0-9]{1,2}$/.test(r)),
              'the requests of the checks: ' + JSON.stringify(seen));
    assert.ok(await tab.evaluate(() => document.getElementById('update').hidden), 'offered with nothing new');
    server.put('/quillmere/', b.folder, Date.now() - 2 * DAY);
    await offered(tab, 'the lone tab, a new build put on the host');
    assert.strictEqual(await heading(tab), 'Quillmere', 'the lone tab keeps its build');
  });
}

// A tab shown again after ten minutes or more hidden (its clock moved on)
// asks the host at once, with one request of a few bytes, and offers a
// build put there meanwhile; shown again after a moment it asks nothing.
function shownAgain(browser, work) {
  return onHost(work, async ({b, server, url}) => {
    const tab = await controlledTab(browser, url, [shiftedClock]);
    const shift = (ms) => tab.evaluate((by) => { globalThis.quillmereClockShift = (globalThis.quillmereClockShift || 0) + by; }, ms);
    let from = server.requests.length;
    await setHidden(tab, true);
    await setHidden(tab, false);
    await sleep(1000);
    assert.deepStrictEqual(requestsFrom(server, from), [], 'requests when shown again after a moment');
    from = server.requests.length;
    await setHidden(tab, true);
    await shift(2 * 3600 * 1000);
    await setHidden(tab, false);
    await waitFor(tab, () => true, 'the tab');
    for (let waited = 0; requestsFrom(server, from).length === 0 && waited < 10000; waited += 50) await sleep(50);
    await sleep(500);
    const seen = requestsFrom(server, from);
    assert.ok(seen.length === 1 && /^\/quillmere\/build\.txt [0-9]{1,2}$/.test(seen[0]),
              'requests when shown again after two hours: ' + JSON.stringify(seen));
    await setHidden(tab, true);
    server.put('/quillmere/', b.folder, Date.now() - 2 * DAY);
    await shift(2 * 3600 * 1000);
    await setHidden(tab, false);
    await offered(tab, 'the tab shown again, a new build put on the host');
    assert.strictEqual(await heading(tab), 'Quillmere', 'the tab keeps its build');
  });
}

// A reload at the moment a new version takes over: the reloaded tab's
// first moment (a hook ahead of the page's own scripts, held by the host)
// is when the new version, waiting, is told to take over and does (from a
// page of the same host outside the game's, as another tab's offer would),
// after the old version's worker served the tab its old page. The tab ends
// playing the new build, its course, the address without a mark.
function takeoverReload(browser, work) {
  return onHost(work, async ({b, server, url, putB}) => {
    const helperDir = path.join(work, 'helper');
    fs.mkdirSync(helperDir);
    fs.writeFileSync(path.join(helperDir, 'index.html'), '<!DOCTYPE html><title>Another page</title>');
    server.put('/helper/', helperDir, Date.now());
    const tab = await controlledTab(browser, url);
    const helper = await browser.newPage();
    await helper.goto(server.origin + '/helper/');
    await putB('the tab, the new version waiting', tab, helper);
    await tab.bringToFront();

    let reached;
    const moment = new Promise((resolve) => { reached = resolve; });
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    let first = true;
    server.hook('/moment', () => {
      if (!first) return Promise.resolve();
      first = false;
      reached();
      return held;
    });
    const {identifier} = await tab.evaluateOnNewDocument(() => {
      const request = new XMLHttpRequest();
      request.open('GET', '/moment', false);
      request.send();
    });
    const reloaded = tab.reload().catch(() => {});
    await moment;
    await helper.evaluate(async () => {
      const worker = (await navigator.serviceWorker.getRegistration('/quillmere/')).waiting;
      worker.postMessage({type: 'SKIP_WAITING'});
      while (worker.state !== 'activated') {
        await new Promise((resolve) => worker.addEventListener('statechange', resolve, {once: true}));
      }
    });
    release();
    await reloaded;
    await tab.removeScriptToEvaluateOnNewDocument(identifier);
    await waitFor(tab, () => document.querySelector('h1').textContent === 'Quillmere B' &&
                  globalThis.quillmereTest.frames >= 5, 'the tab reloaded as the new version took over');
    await checkCourse(tab, b.course, 'the tab after the takeover');
    assert.strictEqual(await tab.evaluate(() => location.hash), '', 'the address once the game plays');
  });
}

// A tab reloaded while a new version waits and another tab of the page is
// open: the new version keeps waiting (the other tab keeps its build and
// its game), and the reloaded tab offers it.
function reloadAmongTabs(browser, work) {
  return onHost(work, async ({url, putB}) => {
    const first = await controlledTab(browser, url);
    const second = await controlledTab(browser, url);
    await first.evaluate(() => { globalThis.quillmereKept = true; });
    await putB('the first tab', first);
    await second.reload();
    await offered(second, 'the second tab, reloaded');
    assert.deepStrictEqual([await heading(first), await heading(second)], ['Quillmere', 'Quillmere'], 'the tabs\' builds');
    assert.ok(await first.evaluate(() => globalThis.quillmereKept === true), 'the first tab was reloaded');
    assert.ok(await first.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null),
              'the new version no longer waits');
  });
}

// The lone tab reloaded while a new version waits lets it take over only
// once both its program and its course have come (its course held back
// here): until then the new version waits and the tab plays on.
function takeoverWaitsCourse(browser, work) {
  // Holds the page's fetch of its course while quillmereHoldCourse is set.
  function holdCourse() {
    const native = window.fetch;
    window.fetch = function (input, init) {
      const name = String(input && input.url || input);
      if (globalThis.quillmereHoldCourse && /quillmere(\.[0-9a-f]{12})?\.data$/.test(name)) {
        return new Promise((resolve) => { globalThis.quillmereReleaseCourse = resolve; })
          .then(() => native.call(this, input, init));
      }
      return native.call(this, input, init);
    };
  }
  return onHost(work, async ({url, putB}) => {
    const tab = await controlledTab(browser, url, [holdCourse]);
    await putB('the tab, the new version waiting', tab);
    const {identifier} = await tab.evaluateOnNewDocument(() => { globalThis.quillmereHoldCourse = true; });
    await tab.reload();
    await tab.removeScriptToEvaluateOnNewDocument(identifier);
    const loaded = await tab.evaluate(() => performance.timeOrigin);
    await waitFor(tab, () => typeof globalThis.quillmereReleaseCourse === 'function' &&
                  performance.getEntriesByType('resource').some((e) => /\.wasm$/.test(e.name) && e.responseEnd > 0),
                  'the tab with its program, without its course');
    await sleep(1500);
    assert.deepStrictEqual(await tab.evaluate(async () => [performance.timeOrigin, document.querySelector('h1').textContent,
                                                           (await navigator.serviceWorker.getRegistration()).waiting !== null]),
                           [loaded, 'Quillmere', true], 'the tab, its course held back: its load, heading and the new version waiting');
    await tab.evaluate(() => globalThis.quillmereReleaseCourse());
    await waitFor(tab, () => document.querySelector('h1').textContent === 'Quillmere B', 'the tab once its course came');
  });
}

// A tab open on the old build while a new one is put on the host keeps its
// own build's program and course (a course chosen, then the shipped one
// again, is the old build's), even when another tab opens the page
// meanwhile; both offer the new build, and taking it in one brings both to it.
function openTab(browser, work) {
  const expectedA = referenceFrames(path.join(root, 'gamedata'), [3]);
  return onHost(work, async ({b, server, url}) => {
    const old = await firstVisit(browser, url);
    // Controlled by the worker, as a returning visitor's tab is.
    await old.reload();
    await waitFor(old, () => navigator.serviceWorker.controller !== null, 'the old tab, reloaded');
    await lib.waitFrames(old, 5);
    server.put('/quillmere/', b.folder, Date.now());
    const other = await lib.openTestPage(browser, url, {seed: SEED});
    await offered(other, 'the second tab');
    await offered(old, 'the old tab');
    assert.strictEqual(await heading(other), 'Quillmere', 'a second tab while the first is open');
    await old.bringToFront();
    const course = lib.makeCourse(root, 'my-course', 'shipped');
    try {
      await lib.chooseFolder(old, course.folder);
      // Its files are read as the game opens them: once it plays, they are.
      await old.waitForFunction(() => document.getElementById('status').textContent === 'Playing my-course');
    } finally {
      course.remove();
    }
    const started = await lib.starts(old);
    await old.evaluate(() => { globalThis.quillmereTest.stopAt = 0; });
    await old.click('#shipped');
    await lib.waitStart(old, started + 1, 0);
    await checkFrame(old, 3, expectedA[3], 'the old tab\'s shipped course');
    assert.deepStrictEqual(await lib.problemLines(old), [], 'the old tab\'s lines');

    await old.click('#update button');
    await waitFor(old, () => document.querySelector('h1').textContent === 'Quillmere B', 'the old tab, updated');
    await waitFor(other, () => document.querySelector('h1').textContent === 'Quillmere B', 'the second tab, updated');
  }, 2);
}

// Two copies of the page on one host, each visited and its balance tool's
// files fetched (kept as first asked for), then the first copy
// updated to another build and taken: both play with the host gone, and the
// balance files of both come from their offline copies: neither dropped the
// other's.
async function twoCopies(browser, work) {
  const b = buildB(work);
  const server = await host();
  const copies = [['/games/quillmere/', testPageDir, 'Quillmere B'], ['/games/quillmere-beta/', b.folder, 'Quillmere B']];
  const balanceFiles = (folder) => fs.readdirSync(folder).filter((name) => /^balance/.test(name));
  const fetchAll = (page, names) => page.evaluate((list) => Promise.all(list.map((name) => fetch(name).then(
    (response) => (response.ok ? null : name + ' ' + response.status), (error) => name + ' ' + error.message)))
    .then((answers) => answers.filter(Boolean)), names);
  // (Kept by no HTTP cache, which would answer in their place offline.)
  const headers = {'Cache-Control': 'no-store'};
  for (const [prefix, folder] of copies) server.put(prefix, folder, Date.now() - DAY, headers);
  for (const [prefix, folder] of copies) {
    // (Kept by the worker of a page that it serves: a page's second load.)
    const page = await controlledTab(browser, server.origin + prefix);
    assert.deepStrictEqual(await fetchAll(page, balanceFiles(folder)), [], prefix + ': its balance files');
    await page.close();
  }
  server.put(copies[0][0], b.folder, Date.now(), headers);
  const tab = await lib.openTestPage(browser, server.origin + copies[0][0], {seed: SEED});
  await loadUntil(browser, tab, server.origin + copies[0][0], 'Quillmere B', 'reload', copies[0][0] + ' updated');
  await tab.close();
  await server.close();
  for (const [prefix, , title] of copies) {
    const page = await lib.openTestPage(browser, server.origin + prefix, {seed: SEED});
    await lib.waitFrames(page, 5);
    assert.strictEqual(await heading(page), title, prefix + ' offline');
    assert.deepStrictEqual(await lib.problemLines(page), [], prefix + ' offline: its lines');
    assert.deepStrictEqual(await fetchAll(page, balanceFiles(b.folder)), [], prefix + ' offline: its balance files');
    await page.close();
  }
}

// Over plain HTTP from a host other than this computer (a name that
// Chromium resolves to loopback but does not take for it), the page plays,
// registers no service worker, and says why in the console and the help;
// on 127.0.0.1 it says nothing of the kind.
async function plainHttp(browser) {
  const server = await host();
  try {
    server.put('/quillmere/', testPageDir, Date.now());
    const port = new URL(server.origin).port;
    const seen = {};
    for (const [label, url] of [['elsewhere', 'http://quillmere.test:' + port + '/quillmere/'],
                                ['loopback', server.origin + '/quillmere/']]) {
      const page = await browser.newPage();
      const warnings = [];
      page.on('console', (message) => { if (message.type() === 'warn') warnings.push(message.text()); });
      // The game runs in a worker: the tests' hooks count its frames.
      await lib.hook(page, {});
      await page.goto(url);
      await lib.waitFrames(page, 5);
      if (label === 'loopback') await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
      seen[label] = {
        secure: await page.evaluate(() => window.isSecureContext),
        told: warnings.some((w) => /plain HTTP/.test(w) && /HTTPS/.test(w) && /localhost/.test(w)),
        help: await page.evaluate(() => !document.getElementById('insecure').hidden &&
                                  /HTTPS/.test(document.querySelector('main').textContent)),
        workers: await page.evaluate(async () => 'serviceWorker' in navigator
          ? (await navigator.serviceWorker.getRegistrations()).length : 0),
      };
      await page.close();
    }
    assert.deepStrictEqual(seen, {elsewhere: {secure: false, told: true, help: true, workers: 0},
                                  loopback: {secure: true, told: false, help: false, workers: 1}});
  } finally {
    await server.close();
  }
}

// The player's page built twice from the same sources (the second time in
// packaging/web/again/, linked anew): the same files, byte for byte.
async function reproducible() {
  const again = path.join(buildDir, 'packaging/web/again/page');
  const list = (folder) => fs.readdirSync(folder).sort();
  assert.deepStrictEqual(list(again), list(pageDir), 'the files of the two builds');
  const differ = list(pageDir).filter((name) => !fs.readFileSync(path.join(pageDir, name))
    .equals(fs.readFileSync(path.join(again, name))));
  assert.deepStrictEqual(differ, [], 'files that differ between the two builds');
}

const CASES = {update, 'update-older': update, 'update-rollback': update, 'lone-tab': loneTab, 'shown-again': shownAgain,
               'takeover-reload': takeoverReload, 'reload-among-tabs': reloadAmongTabs,
               'takeover-waits-course': takeoverWaitsCourse, 'open-tab': openTab, 'two-copies': twoCopies, 'plain-http': plainHttp, reproducible};

lib.runCase(caseName, async () => {
  const test = CASES[caseName];
  if (!test) throw new Error('no case ' + caseName + ' (' + Object.keys(CASES).join(', ') + ')');
  if (test === reproducible) {
    await test();
  } else {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quillmere-update-'));
    const browser = await lib.launch(test === plainHttp ? ['--host-resolver-rules=MAP quillmere.test 127.0.0.1'] : []);
    try {
      await test(browser, work, caseName);
    } finally {
      await browser.close();
      fs.rmSync(work, {recursive: true, force: true});
    }
  }
});
