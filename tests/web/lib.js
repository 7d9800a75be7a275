// What the web page's tests and benchmark share: a static server on a free
// loopback port, Debian's Chromium through puppeteer-core, and readers of
// the game's canvas and state.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const puppeteer = require('puppeteer-core');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.txt': 'text/plain; charset=utf-8',
  '.data': 'application/octet-stream',
};

// Serves folder on 127.0.0.1 at a free port; every request's path is kept.
// answer(pathname), when given, may hold a request back: a promise that the
// answer waits for (resolved with a status, the file is not given).
function serve(folder, answer) {
  const requests = [];
  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    requests.push(url.pathname);
    const status = answer ? await answer(url.pathname) : undefined;
    if (status) {
      response.writeHead(status);
      response.end();
      return;
    }
    let file = path.join(folder, decodeURIComponent(url.pathname));
    if (!file.startsWith(folder)) file = folder + '/nothing';
    if (url.pathname.endsWith('/')) file = path.join(file, 'index.html');
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                               'Cache-Control': 'no-cache'});
      response.end(data);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const port = server.address().port;
      resolve({
        url: 'http://127.0.0.1:' + port + '/', requests,
        close: () => new Promise((done) => { server.closeAllConnections && server.closeAllConnections(); server.close(done); }),
      });
    });
  });
}

// Debian's Chromium, headless; without its sandbox only as root, where it
// cannot have one.
function launch(args = []) {
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // A container's /dev/shm is often too small for Chromium's shared memory.
    args: [...(root ? ['--no-sandbox'] : []), '--disable-dev-shm-usage', '--mute-audio', '--no-first-run', ...args],
  });
}

// The tests' hooks into the game, which runs in a worker of the page
// (packaging/web/worker.js). pageHooks, run in the page before its own
// scripts, makes globalThis.quillmereTest there: its fields (seed, stopAt,
// set by the tests; frames, starts, rafCount, read, reads, set by the game's
// worker) mirror the same object in the newest game worker, whose script it
// starts with workerHooks first. There the test build's program reads and
// counts them (platform/web/entry.cpp), and workerHooks adds:
//   rafCount       the animation frames the game has asked for;
//   read           the bytes read from the chosen files;
//   reads          the reads of the chosen files (FileReaderSync calls);
//   manualFrames   (set before the game starts) animation frames only from
//                  quillmereTest.send({ticks: [time stamps in ms]});
//   readPauseMsPerMB (set before) each read of a chosen file takes that
//                  long more a megabyte: reading slower than any machine;
//   noContext      (set before) the canvas cannot draw;
// and quillmereTest.pixels(), the canvas's pixels (red, green, blue bytes,
// base64), quillmereTest.picture() the same with the canvas's size. firstFrameAt: the page's time when it learnt of the first frame.
function workerHooks(initial) {
  const state = Object.assign({}, initial);
  let pending = false;
  function flush() {
    pending = false;
    self.postMessage({quillmereTest: {state: {frames: state.frames, starts: state.starts, rafCount: state.rafCount,
                                              read: state.read, reads: state.reads}}});
  }
  function changed() {
    if (!pending) {
      pending = true;
      queueMicrotask(flush);
    }
  }
  self.quillmereTest = new Proxy(state, {
    set(target, key, value) {
      target[key] = value;
      if (key === 'frames' || key === 'starts') changed();
      return true;
    },
  });
  const nativeRequest = self.requestAnimationFrame.bind(self);
  const nativeCancel = self.cancelAnimationFrame.bind(self);
  let queue = new Map();
  let next = 1;
  self.requestAnimationFrame = (callback) => {
    state.rafCount = (state.rafCount | 0) + 1;
    changed();
    if (!state.manualFrames) return nativeRequest(callback);
    queue.set(next, callback);
    return next++;
  };
  self.cancelAnimationFrame = (id) => (state.manualFrames ? queue.delete(id) : nativeCancel(id));
  let context = null;
  const getContext = OffscreenCanvas.prototype.getContext;
  OffscreenCanvas.prototype.getContext = function (...args) {
    if (state.noContext) return null;
    context = getContext.apply(this, args);
    return context;
  };
  const readAsArrayBuffer = FileReaderSync.prototype.readAsArrayBuffer;
  FileReaderSync.prototype.readAsArrayBuffer = function (blob) {
    state.read = (state.read | 0) + blob.size;
    state.reads = (state.reads | 0) + 1;
    changed();
    if (state.readPauseMsPerMB) {
      const until = performance.now() + state.readPauseMsPerMB * blob.size / 1e6;
      while (performance.now() < until) { /* reading held back */ }
    }
    return readAsArrayBuffer.call(this, blob);
  };
  function pixels() {
    if (!context) return '';
    const canvas = context.canvas;
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const rgb = new Uint8Array(canvas.width * canvas.height * 3);
    for (let i = 0, j = 0; i < data.length; i += 4) {
      rgb[j++] = data[i];
      rgb[j++] = data[i + 1];
      rgb[j++] = data[i + 2];
    }
    let binary = '';
    for (let i = 0; i < rgb.length; i += 8192) binary += String.fromCharCode.apply(null, rgb.subarray(i, i + 8192));
    return btoa(binary);
  }
  self.addEventListener('message', (event) => {
    const message = event.data && event.data.quillmereTest;
    if (!message) return;
    event.stopImmediatePropagation();
    if (message.set) Object.assign(state, message.set);
    if (message.ticks) {
      for (const time of message.ticks) {
        const due = queue;
        queue = new Map();
        for (const callback of due.values()) callback(time);
      }
      changed();
    }
    if (message.ask) {
      const canvas = context && context.canvas;
      self.postMessage({quillmereTest: {reply: {id: message.ask.id, value: pixels(),
                                                width: canvas ? canvas.width : 0, height: canvas ? canvas.height : 0}}});
    }
  });
}

function pageHooks(initial, workerSource) {
  const state = Object.assign({frames: 0, starts: 0, rafCount: 0, read: 0, reads: 0}, initial);
  let latest = null;
  const replies = new Map();
  let asked = 0;
  const post = (message) => { if (latest) latest.postMessage({quillmereTest: message}); };
  const own = {
    send: post,
    pixels: () => new Promise((resolve) => {
      replies.set(++asked, (reply) => resolve(reply.value));
      post({ask: {id: asked}});
    }),
    // {width, height, value}: the canvas's size too.
    picture: () => new Promise((resolve) => {
      replies.set(++asked, resolve);
      post({ask: {id: asked}});
    }),
  };
  globalThis.quillmereTest = new Proxy(state, {
    get(target, key) { return key in own ? own[key] : target[key]; },
    set(target, key, value) {
      target[key] = value;
      post({set: {[key]: value}});
      return true;
    },
  });
  const NativeWorker = window.Worker;
  window.Worker = function (url, options) {
    const source = '(' + workerSource + ')(' + JSON.stringify(state) + ');\nimportScripts(' +
                   JSON.stringify(new URL(url, location.href).href) + ');';
    const worker = new NativeWorker(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})), options);
    latest = worker;
    worker.addEventListener('message', (event) => {
      const message = event.data && event.data.quillmereTest;
      if (!message || worker !== latest) return;
      event.stopImmediatePropagation();
      if (message.state) {
        Object.assign(state, message.state);
        if (state.frames >= 1 && !state.firstFrameAt) state.firstFrameAt = performance.now();
      }
      if (message.reply) {
        replies.get(message.reply.id)(message.reply);
        replies.delete(message.reply.id);
      }
    });
    return worker;
  };
  window.Worker.prototype = NativeWorker.prototype;
}

// Installs the hooks in page before it loads, test: quillmereTest's first
// fields ({} for none).
function hook(page, test) {
  return page.evaluateOnNewDocument(pageHooks, test || {}, workerHooks.toString());
}

// A page that fixes the test build's seed and frame count before it starts.
async function openTestPage(browser, url, test, viewport = {width: 900, height: 700}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  if (test) await hook(page, test);
  page.on('pageerror', (error) => console.error('page error: ' + error));
  await page.goto(url);
  return page;
}

function frames(page) {
  return page.evaluate(() => (globalThis.quillmereTest ? globalThis.quillmereTest.frames | 0 : -1));
}

// Waits until the test build has presented at least n frames (no time limit
// of its own beyond the test's: a loaded machine may be slow).
function waitFrames(page, n, timeout = 60000) {
  return page.waitForFunction((count) => globalThis.quillmereTest && globalThis.quillmereTest.frames >= count,
                              {polling: 20, timeout}, n);
}

// The canvas's 400 x 300 pixels as red, green, blue bytes (empty before the
// game has drawn), through the hooks (lib.hook) in any build.
async function canvasPixels(page) {
  return Buffer.from(await page.evaluate(() => globalThis.quillmereTest.pixels()), 'base64');
}

// The whole canvas, whatever its size: {width, height, rgb}.
async function canvasPicture(page) {
  const {width, height, value} = await page.evaluate(() => globalThis.quillmereTest.picture());
  return {width, height, rgb: Buffer.from(value, 'base64')};
}

// Waits until the page has shown n more animation frames of its own.
function pageFrames(page, n) {
  return page.evaluate((count) => new Promise((resolve) => {
    let left = count;
    const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);
}

// The page position (CSS pixels) of drawing-area pixel (x, y)'s centre.
async function pagePoint(page, x, y) {
  return page.evaluate((ax, ay) => {
    const canvas = document.getElementById('game');
    const box = canvas.getBoundingClientRect();
    return {x: box.left + (ax + 0.5) * box.width / 400, y: box.top + (ay + 0.5) * box.height / 300};
  }, x, y);
}

// The runs of timeline colour along the timeline's upper bar (row 197) from
// x 130 on, as [start, end] pairs; runs cut by x 130 or the edge left out.
function barRuns(rgb) {
  const runs = [];
  let start = -1;
  let cut = false;
  for (let x = 130; x < 400; ++x) {
    const i = (197 * 400 + x) * 3;
    const bar = (rgb[i] === 0xFF && rgb[i + 1] === 0x40 && rgb[i + 2] === 0x40) ||
                (rgb[i] === 0x80 && rgb[i + 1] === 0xFF && rgb[i + 2] === 0x40);
    if (bar && start < 0) {
      start = x;
      cut = x === 130;
    }
    if (!bar && start >= 0) {
      if (!cut) runs.push([start, x - 1]);
      start = -1;
    }
  }
  return runs;
}

// The width of every complete timeline cell, or throws when they differ.
function cellWidth(rgb) {
  const widths = new Set(barRuns(rgb).map(([a, b]) => b - a + 1));
  if (widths.size !== 1) throw new Error('timeline cells of widths ' + [...widths].join(', '));
  return [...widths][0];
}

// A course as the desktop tests make it (tests/courses/check_course.sh):
// the shipped pictures, the base tables, then the case's own files, less
// the names its file `remove` lists. Returns the folder, named name.
// fixtures: where the cases are (tests/fixtures/courses unless given).
function makeCourse(root, name, fixture, fixtures = path.join(root, 'tests/fixtures/courses')) {
  const gamedata = path.join(root, 'gamedata');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quillmere-web-'));
  const course = path.join(work, name);
  fs.mkdirSync(course);
  for (const file of fs.readdirSync(gamedata)) {
    if (fixture === 'shipped' || /\.png$/i.test(file)) fs.copyFileSync(path.join(gamedata, file), path.join(course, file));
  }
  if (fixture !== 'shipped') {
    for (const file of fs.readdirSync(path.join(fixtures, 'base'))) {
      if (file.endsWith('.csv')) fs.copyFileSync(path.join(fixtures, 'base', file), path.join(course, file));
    }
    const dir = path.join(fixtures, fixture);
    const remove = path.join(dir, 'remove');
    if (fs.existsSync(remove)) {
      for (const file of fs.readFileSync(remove, 'utf8').split('\n').filter(Boolean)) {
        fs.rmSync(path.join(course, file), {recursive: true, force: true});
      }
    }
    for (const file of fs.readdirSync(dir)) {
      if (file === 'remove' || file === 'options' || file.startsWith('expected-')) continue;
      fs.cpSync(path.join(dir, file), path.join(course, file), {recursive: true});
    }
  }
  return {folder: course, remove: () => fs.rmSync(work, {recursive: true, force: true})};
}

// The lines the game writes for a fixture course, as its expected-check.txt
// gives them (tests/courses/course_lib.sh): every finding but the summary
// and the balance run's play-time findings, after the game's prefix.
function expectedGameLines(fixtures, name) {
  const file = path.join(fixtures, name, 'expected-check.txt');
  if (name === 'shipped' || !fs.existsSync(file)) return [];
  return fs.readFileSync(file, 'utf8').split('\n').filter(Boolean).slice(0, -1)
    .filter((line) => !/^spell\.csv: warning: (the best strategy|no strategy finishes) /.test(line))
    .map((line) => 'quillmere: in COURSE: ' + line);
}

// The table cases of tests/fixtures/courses/tables.txt made into fixture
// folders (tests/courses/table_cases.sh) in a new temporary folder: its
// path, the cases' names, and a function that removes it.
function makeTableCases(root) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quillmere-table-cases-'));
  const fixtures = path.join(work, 'fixtures');
  const names = execFileSync('bash', [path.join(root, 'tests/courses/table_cases.sh'),
                                      path.join(root, 'tests/fixtures/courses/tables.txt'),
                                      path.join(root, 'tests/fixtures/courses'), fixtures], {encoding: 'utf8'})
    .split('\n').filter(Boolean);
  return {fixtures, names, remove: () => fs.rmSync(work, {recursive: true, force: true})};
}

// Chooses a folder in the page's folder picker, as a player would.
async function chooseFolder(page, folder) {
  const session = await page.createCDPSession();
  const {result} = await session.send('Runtime.evaluate', {expression: "document.getElementById('folder')"});
  const {node} = await session.send('DOM.describeNode', {objectId: result.objectId});
  await session.send('DOM.setFileInputFiles', {files: [folder], backendNodeId: node.backendNodeId});
  await session.detach();
}

// How many games the test build has started in this page.
function starts(page) {
  return page.evaluate(() => globalThis.quillmereTest.starts | 0);
}

// Waits until the test build has started game number n and that game has
// presented at least frames frames.
function waitStart(page, n, frames = 1) {
  return page.waitForFunction((count, least) => globalThis.quillmereTest.starts >= count &&
                              globalThis.quillmereTest.frames >= least, {polling: 20, timeout: 60000}, n, frames);
}

// The lines the page shows under the picture.
function problemLines(page) {
  return page.evaluate(() => document.getElementById('problems').textContent.split('\n').filter(Boolean));
}

module.exports = {serve, launch, hook, openTestPage, frames, waitFrames, canvasPixels, canvasPicture, pageFrames, pagePoint,
                  barRuns, cellWidth, makeCourse, expectedGameLines, makeTableCases, chooseFolder, starts, waitStart,
                  problemLines};
