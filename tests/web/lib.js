// What the web page's tests and benchmark share: a static server on a free
// loopback port, the browser engine of the run, and readers of the game's
// canvas and state.
//
// The engine: QUILLMERE_BROWSER, one of
//   chromium  Debian's Chromium, headless, through puppeteer-core (CDP);
//   firefox   Debian's Firefox ESR, headless, through puppeteer-core
//             (WebDriver BiDi);
//   webkit    Debian's WebKitGTK (MiniBrowser) through WebKitWebDriver, plain
//             W3C WebDriver (webdriver.js, behind the same calls), on an
//             Xvfb display of its own.
// A case is written once for all three: the page as puppeteer's Page gives
// it (evaluate, waitForFunction, goto, reload, click, mouse.click,
// evaluateOnNewDocument, on('console')), and this file's calls for what the
// engines do each their own way (chooseFolder, tap, shownPixels). What an
// engine's driver cannot do at all throws Skip (lib.needs): the case says
// so in a line of its own ("SKIP case in engine: why") and ctest counts it
// skipped, not passed.
'use strict';
const {execFileSync, spawn, spawnSync} = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const png = require('./png');
const webdriver = require('./webdriver');

const engine = process.env.QUILLMERE_BROWSER || 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(engine)) throw new Error('QUILLMERE_BROWSER: no engine ' + engine);

// What a driver cannot make: the case is skipped in that engine.
class Skip extends Error {}

// What each engine's driver lacks, and why.
const LACKS = {
  chromium: {},
  firefox: {
    cdp: 'puppeteer speaks WebDriver BiDi to Firefox, without Chromium\'s DevTools protocol',
    'chromium-switches': 'the case needs Chromium\'s command-line switches',
    'mobile-emulation': 'puppeteer emulates no phone (isMobile, device scale) in Firefox',
  },
  webkit: {
    cdp: 'WebKitWebDriver speaks plain WebDriver, without Chromium\'s DevTools protocol',
    'chromium-switches': 'the case needs Chromium\'s command-line switches',
    'mobile-emulation': 'WebKitWebDriver emulates no phone (isMobile, device scale)',
    touch: 'WebKitGTK\'s WebDriver is built without touch input',
    frames: 'plain WebDriver gives no handle on a page\'s frames here',
    requests: 'plain WebDriver does not tell the page\'s requests',
    'script-drop': 'WebKit gives no file from a drop that a script made (webkitGetAsEntry\'s file(): ' +
                   'NotFoundError), and its WebDriver drags no files',
  },
};

// Throws Skip when the engine's driver lacks what (a key of LACKS).
function needs(what) {
  const why = LACKS[engine][what];
  if (why) throw new Skip(why);
}

// Whether the engine's driver lacks what; if so, says that the part
// (named by label) is skipped in a line of its own.
function skipsPart(what, label) {
  const why = LACKS[engine][what];
  if (why) console.log('SKIP ' + label + ' in ' + engine + ': ' + why);
  return Boolean(why);
}

// The driver's words when the browser itself went down under the case (a
// crash of WebKit's web process, or its answer lost), not anything the page
// did: such a case runs once more from its start, a line saying so.
// (WebKit's web process crashes now and then on a loaded machine, as under
// a click: WebKitWebDriver fails the command, MiniBrowser says the crash,
// webdriver.js puts its words into the error.)
const BROWSER_LOST = /session deleted because of page crash or hang|Could not parse script result|\(MiniBrowser: WebProcess CRASHED\)/;

// Runs a test file's case: prints PASS, or SKIP with the reason (and ends
// the run, whatever it left open), or FAIL (and exits 1). body makes its
// own servers and browser, so that it can run again. A case that fails
// after WebKit's web process crashed under it (MiniBrowser said so), with
// whatever words (a wait that ran out on a page that had gone), runs again
// too.
function runCase(caseName, body) {
  const attempt = () => {
    const crashes = webdriver.crashes();
    return body().catch((error) => {
      const words = String(error && error.message);
      const crashed = webdriver.crashes() > crashes;
      if (!BROWSER_LOST.test(words) && !crashed) throw error;
      console.log('AGAIN ' + caseName + ' in ' + engine + ': the browser went down (' +
                  (BROWSER_LOST.test(words) ? words.split('\n')[0] : 'its web process crashed, then: ' + words.split('\n')[0]) +
                  ')');
      return body();
    });
  };
  attempt().then(() => console.log('PASS ' + caseName), (error) => {
    if (error instanceof Skip) {
      process.stdout.write('SKIP ' + caseName + ' in ' + engine + ': ' + error.message + '\n', () => process.exit(0));
      return;
    }
    console.error('FAIL ' + caseName + ' in ' + engine + ': ' + (error && error.stack || error));
    process.exit(1);
  });
}

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.txt': 'text/plain; charset=utf-8',
  '.data': 'application/octet-stream',
};

// What the tests' servers put first into every page they give: for a page
// opened by WebKitWebDriver (webdriver.js), the scripts it was asked to
// run before the page's own (evaluateOnNewDocument), which it carries in
// the address's fragment (#quillmereInit=[[source, arguments], ...]), and
// the console messages kept for it. The page may change its address's
// fragment (#reloaded): the loader keeps the scripts in the tab's name
// (window.name) for the tab's later loads, where the driver also puts the
// scripts added or removed after the page loaded. Each list has a serial
// number; the newer of the two is run. Without either (every page in
// Chromium and Firefox, whose drivers run such scripts themselves) it does
// nothing.
const INIT_LOADER = '<script>(function () { ' +
  'var given = [/[#&]quillmereInit=([^&]*)/.exec(location.hash), /^quillmereInit=(.*)$/.exec(window.name)]' +
  '.map(function (m) { if (!m) return null; var at = m[1].indexOf(":"); ' +
  'return {serial: Number(m[1].slice(0, at)), list: m[1].slice(at + 1)}; }).filter(Boolean)' +
  '.sort(function (a, b) { return b.serial - a.serial; })[0]; ' +
  'if (!given) return; window.name = "quillmereInit=" + given.serial + ":" + given.list; ' +
  'globalThis.quillmereConsole = []; ' +
  "['log', 'info', 'warn', 'error'].forEach(function (type) { var own = console[type]; " +
  'console[type] = function () { globalThis.quillmereConsole.push([type, Array.prototype.map.call(arguments, String).join(" ")]); ' +
  'return own.apply(console, arguments); }; }); ' +
  'JSON.parse(decodeURIComponent(given.list)).forEach(function (init) { (0, eval)("(" + init[0] + ")").apply(null, init[1]); }); ' +
  '})();</script>';

// A page's HTML with the loader in: first in its head, after its charset.
function withInitLoader(html) {
  const text = html.toString('utf8');
  const head = /<head[^>]*>(\s*<meta charset[^>]*>)?/i.exec(text);
  if (!head) return html;
  const at = head.index + head[0].length;
  return Buffer.from(text.slice(0, at) + INIT_LOADER + text.slice(at), 'utf8');
}

// Serves folder on 127.0.0.1 at a free port; every request's path is kept.
// answer(pathname), when given, may hold a request back: a promise that the
// answer waits for (resolved with a status, the file is not given). Pages
// are given with the loader in (withInitLoader).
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
      response.end(path.extname(file) === '.html' ? withInitLoader(data) : data);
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

// An X display of Xvfb's for WebKitGTK, which has no headless mode: a
// display number of its own choosing, so that runs go side by side.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-noreset', '-nolisten', 'tcp', '-screen', '0', '1920x1080x24'],
                       {stdio: ['ignore', 'ignore', 'pipe', 'pipe']});
    let number = '';
    let said = '';
    xvfb.stderr.on('data', (chunk) => { said += chunk; });
    xvfb.stdio[3].on('data', (chunk) => {
      number += chunk;
      if (!number.includes('\n') || xvfb.ready) return;
      xvfb.ready = true;
      const display = ':' + number.trim();
      // A window manager, as the desktop's tests have (tests/desktop/lib.sh):
      // without one a window loses its focus when resized, for good.
      const env = {...process.env, DISPLAY: display};
      const wm = spawn('openbox', ['--sm-disable'], {stdio: 'ignore', env});
      const stop = () => { wm.kill(); xvfb.kill(); };
      // Once it has taken the display (its check window on the root).
      const until = Date.now() + 10000;
      const look = () => {
        const check = spawnSync('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], {env, encoding: 'utf8'});
        if (/window id/.test(check.stdout || '')) resolve({display, stop});
        else if (Date.now() > until) reject(new Error('openbox did not start on ' + display));
        else setTimeout(look, 50);
      };
      look();
    });
    xvfb.on('error', reject);
    xvfb.on('exit', (code) => reject(new Error('Xvfb ended (' + code + '): ' + said)));
  });
}

// The run's browser. Chromium: Debian's, headless, args its switches;
// without its sandbox only as root, where it cannot have one. Firefox ESR
// and WebKitGTK take no switches: a case that needs them is skipped there.
async function launch(args = []) {
  if (args.length) needs('chromium-switches');
  if (engine === 'firefox') {
    // Touch events on, as on a tablet (off by default on a Linux desktop).
    return puppeteer.launch({browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
                             headless: true, extraPrefsFirefox: {'dom.w3c_touch_events.enabled': 1}});
  }
  if (engine === 'webkit') {
    const xvfb = await startXvfb();
    const browser = webdriver.launch(xvfb.display);
    const close = browser.close.bind(browser);
    browser.close = () => close().finally(xvfb.stop);
    return browser;
  }
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // A container's /dev/shm is often too small for Chromium's shared memory.
    args: [...(root ? ['--no-sandbox'] : []), '--disable-dev-shm-usage', '--mute-audio', '--no-first-run', ...args],
  });
}

// The tests' hooks into the game, which runs in a worker of the page
// (packaging/web/worker/worker.js). pageHooks, run in the page before its own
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
// base64), quillmereTest.picture() the same with the canvas's size.
// firstFrameAt: the page's time when it learnt of the first frame.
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
    // (None before the game's worker is made.)
    pixels: () => new Promise((resolve) => {
      if (!latest) {
        resolve('');
        return;
      }
      replies.set(++asked, (reply) => resolve(reply.value));
      post({ask: {id: asked}});
    }),
    // {width, height, value}: the canvas's size too.
    picture: () => new Promise((resolve) => {
      if (!latest) {
        resolve({width: 0, height: 0, value: ''});
        return;
      }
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

// Firefox's and WebKit's drivers cannot choose a folder in the picker
// (Firefox's WebDriver BiDi puts files into a picker, not a folder:
// input.setFiles says "Is directory"; WebKitWebDriver puts a folder in as one
// empty file named as the folder), but can choose files: every file of the folder is chosen in a
// picker of files that the case adds to the page, so that each is the
// browser's own File of the file on disk (read as the page reads it, however
// large), then handed to the page's folder picker with its path in the
// folder (webkitRelativePath), and the picker tells the page (change), as it
// does for a folder chosen.
async function handFolder(page, folder) {
  const name = path.basename(folder);
  const files = [];
  const walk = (dir, prefix) => {
    for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full, prefix + entry.name + '/');
      else files.push({full, path: prefix + entry.name});
    }
  };
  walk(folder, name + '/');
  await page.evaluate(() => {
    const input = document.createElement('input');
    input.type = 'file';
    input.multiple = true;
    input.id = 'quillmere-handed';
    input.hidden = true;
    document.body.appendChild(input);
  });
  if (engine === 'webkit') await page.setFiles('#quillmere-handed', files.map((file) => file.full));
  else await (await page.$('#quillmere-handed')).uploadFile(...files.map((file) => file.full));
  const handed = await page.evaluate((paths) => {
    const picked = document.getElementById('quillmere-handed');
    const chosen = Array.from(picked.files);
    picked.remove();
    const names = chosen.map((file) => file.name);
    if (names.join('/') !== paths.map((p) => p.split('/').pop()).join('/')) return names;
    chosen.forEach((file, i) => Object.defineProperty(file, 'webkitRelativePath', {value: paths[i]}));
    const input = document.getElementById('folder');
    Object.defineProperty(input, 'files', {configurable: true, get: () => chosen});
    input.dispatchEvent(new Event('change', {bubbles: true}));
    delete input.files;
    return null;
  }, files.map((file) => file.path));
  if (handed) throw new Error('the files chosen for ' + folder + ' came as ' + handed.join(', '));
}

// The lines the game writes for a fixture course, as its expected-check.txt
// gives them: tests/courses/course_lib.sh's expected_game_lines, the
// desktop tests' own (every finding but the summary and the balance run's
// play-time findings, after the game's prefix).
function expectedGameLines(fixtures, name) {
  const lines = execFileSync('bash', ['-c', '. "$0"; expected_game_lines "$1" "$2"',
                                      path.join(__dirname, '../courses/course_lib.sh'), fixtures, name],
                             {encoding: 'utf8'});
  return lines.split('\n').filter(Boolean);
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
  if (engine !== 'chromium') {
    await handFolder(page, folder);
    return;
  }
  const session = await page.createCDPSession();
  const {result} = await session.send('Runtime.evaluate', {expression: "document.getElementById('folder')"});
  const {node} = await session.send('DOM.describeNode', {objectId: result.objectId});
  await session.send('DOM.setFileInputFiles', {files: [folder], backendNodeId: node.backendNodeId});
  await session.detach();
}

// The page's viewport as puppeteer's Page.emulate takes it ({width, height,
// deviceScaleFactor, isMobile, hasTouch}), as far as the engine's driver
// can: a phone, a device scale or touch where it cannot is a Skip.
async function emulate(page, viewport) {
  if (engine === 'chromium') {
    await page.emulate({viewport, userAgent: await page.browser().userAgent()});
    return;
  }
  if (viewport.isMobile) needs('mobile-emulation');
  if (viewport.hasTouch) needs('touch');
  if (engine === 'webkit' && viewport.deviceScaleFactor > 1) needs('mobile-emulation');
  await page.setViewport(viewport);
}

// Back to the page before in the tab's history. (puppeteer's goBack in
// Firefox waits for a load that a page shown again from the back-forward
// cache never has: there the page's own history.back, then its document.)
async function goBack(page) {
  if (engine !== 'firefox') {
    await page.goBack();
    return;
  }
  const from = page.url();
  await page.evaluate(() => { setTimeout(() => history.back(), 0); });
  await page.waitForFunction((url) => location.href !== url && document.readyState === 'complete', {polling: 50}, from);
}

// A tap of a finger at the page position (x, y) (CSS pixels).
async function tap(page, x, y) {
  needs('touch');
  if (engine !== 'firefox') {
    await page.touchscreen.tap(x, y);
    return;
  }
  // Firefox refuses the altitude angle that puppeteer's tap gives a touch
  // (NS_ERROR_ILLEGAL_VALUE): the same finger's actions without it, through
  // the page's BiDi browsing context (puppeteer-core as the lock file pins it).
  await page.mainFrame().browsingContext.performActions([{
    type: 'pointer', id: 'quillmere_finger', parameters: {pointerType: 'touch'},
    actions: [{type: 'pointerMove', x: Math.round(x), y: Math.round(y)},
              {type: 'pointerDown', button: 0, width: 1, height: 1, pressure: 0.5}, {type: 'pointerUp', button: 0}],
  }]);
}

// The picture that the page shows, as the player sees it (a screenshot of
// the viewport, not the canvas's own pixels): its 400 x 300 pixels as red,
// green, blue bytes, each read at its centre in the screenshot (the canvas
// shows each pixel as a square of a whole number of device pixels); a pixel
// outside the viewport reads black.
async function shownPixels(page) {
  // The canvas's box in device pixels of the viewport's screenshot.
  const box = await page.evaluate(() => {
    const r = document.getElementById('game').getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    return [r.left * ratio, r.top * ratio, r.width * ratio, r.height * ratio];
  });
  const shot = png.decode(Buffer.from(await page.screenshot({type: 'png'})));
  const out = Buffer.alloc(400 * 300 * 3);
  for (let y = 0; y < 300; ++y) {
    const sy = Math.floor(box[1] + (y + 0.5) * box[3] / 300);
    for (let x = 0; x < 400; ++x) {
      const sx = Math.floor(box[0] + (x + 0.5) * box[2] / 400);
      const at = (sy * shot.width + sx) * 3;
      if (sx >= 0 && sy >= 0 && sx < shot.width && sy < shot.height) shot.rgb.copy(out, (y * 400 + x) * 3, at, at + 3);
    }
  }
  return out;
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

module.exports = {engine, Skip, needs, skipsPart, runCase, withInitLoader, serve, launch, hook, emulate, goBack, tap, shownPixels,
                  openTestPage, frames, waitFrames, canvasPixels, canvasPicture, pageFrames, pagePoint, barRuns, cellWidth,
                  makeCourse, expectedGameLines, makeTableCases, chooseFolder, starts, waitStart, problemLines};
