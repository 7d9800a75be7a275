// WebKitGTK (Debian's webkit2gtk-driver: WebKitWebDriver and MiniBrowser)
// through plain W3C WebDriver, by a few fetch calls, behind the part of
// puppeteer's Browser and Page that the web tests use (lib.js), so that one
// case runs alike in every engine:
//   browser.newPage(), createBrowserContext(), userAgent(), close()
//   page.goto(url), reload(), goBack(), waitForNavigation(), close(), title(),
//   bringToFront(), viewport(),
//   evaluate(fn, ...args), waitForFunction(fn, {polling, timeout}, ...args),
//   evaluateOnNewDocument(fn, ...args), click(selector), setViewport({width,
//   height}), mouse.click(x, y), mouse.move(x, y), screenshot() (a PNG of
//   the viewport), on('console' | 'pageerror', listener).
// WebDriver has no scripts run before a page's own: evaluateOnNewDocument
// puts its functions in the address's fragment (#quillmereInit=...), and
// the tests' servers put a loader into every page they give
// (lib.initLoader), which runs them first thing. The same loader keeps the
// page's console messages, which every call here takes back to the
// page's 'console' listeners ('pageerror' is taken and never told). A
// browser context is a session of its own (a MiniBrowser of its own, which
// keeps nothing: no service worker, cache or storage of another). MiniBrowser has no headless mode: it runs on the X
// display given (DISPLAY; lib.js starts Xvfb).
'use strict';
const {spawn, spawnSync} = require('child_process');
const net = require('net');

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecc';

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const port = server.address().port;
      server.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// What MiniBrowser writes when the page's web process has crashed, and how
// often it has, in every session of this run.
const WEB_PROCESS_CRASHED = 'WebProcess CRASHED';
let crashesSeen = 0;

// MiniBrowser's windows on the display (X window ids).
function windows(display) {
  const found = spawnSync('xdotool', ['search', '--onlyvisible', '--class', 'MiniBrowser'],
                          {env: {...process.env, DISPLAY: display}, encoding: 'utf8'});
  return (found.stdout || '').split('\n').filter(Boolean);
}

// The serial number of the lists of scripts (Page.list).
let serial = Date.now();

// One WebKitWebDriver and its one session (one MiniBrowser).
class Session {
  static async start(display) {
    const port = await freePort();
    const driver = spawn(process.env.WEBKIT_WEBDRIVER || 'WebKitWebDriver', ['--port=' + port],
                         {stdio: ['ignore', 'ignore', 'pipe'], env: {...process.env, DISPLAY: display}});
    const session = new Session(driver, 'http://127.0.0.1:' + port);
    driver.stderr.on('data', (chunk) => {
      session.said = (session.said + chunk).slice(-4000);
      if (String(chunk).includes(WEB_PROCESS_CRASHED)) {
        ++session.crashes;
        ++crashesSeen;
      }
    });
    for (let i = 0; ; ++i) {
      try {
        await session.command('GET', '/status');
        break;
      } catch (error) {
        if (i >= 100 || driver.exitCode !== null) throw new Error('WebKitWebDriver did not start: ' + session.said + error.message);
        await sleep(50);
      }
    }
    const created = await session.command('POST', '/session', {capabilities: {alwaysMatch: {
      'webkitgtk:browserOptions': {binary: process.env.MINIBROWSER || MINIBROWSER, args: ['--automation']},
    }}});
    session.id = created.sessionId;
    session.version = created.capabilities.browserVersion;
    await session.command('POST', session.path('/timeouts'), {script: 300000, pageLoad: 120000});
    session.current = await session.command('GET', session.path('/window'));
    return session;
  }

  constructor(driver, base) {
    this.driver = driver;
    this.base = base;
    this.id = null;
    this.current = null;
    this.fresh = true;   // the first window, not yet handed out as a page
    this.said = '';      // the last of what the driver and the browser wrote
    this.crashes = 0;    // how often MiniBrowser has said that its web process crashed
    this.freshXid = null;  // the first window's X window
  }

  path(suffix) {
    return '/session/' + this.id + suffix;
  }

  async command(method, path, body) {
    const crashes = this.crashes;
    const response = await fetch(this.base + path, {
      method, headers: {'Content-Type': 'application/json; charset=utf-8'},
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) {
      const value = answer.value || {};
      // A browser that crashed may have said why.
      const said = value.error === 'invalid session id' && this.said ? '; WebKitWebDriver and MiniBrowser wrote:\n' + this.said : '';
      // The web process gone under a command fails what it had begun
      // (pointer actions: "unknown error" and no word more), and
      // MiniBrowser says so a moment later: the error says it too.
      let crashed = '';
      if (value.error === 'unknown error') {
        for (let i = 0; i < 20 && this.crashes === crashes; ++i) await sleep(50);
        if (this.crashes !== crashes) crashed = ' (MiniBrowser: ' + WEB_PROCESS_CRASHED + ')';
      }
      throw new Error('WebDriver ' + method + ' ' + path.replace(/^\/session\/[^/]+/, '') + ': ' +
                      (value.error || response.status) + ': ' + (value.message || '') + crashed + said);
    }
    return answer.value;
  }

  async use(handle) {
    if (this.current === handle) return;
    await this.command('POST', this.path('/window'), {handle});
    this.current = handle;
  }

  async close() {
    if (this.id) await this.command('DELETE', this.path('')).catch(() => {});
    this.id = null;
    if (this.driver.exitCode === null) {
      const ended = new Promise((resolve) => this.driver.once('exit', resolve));
      this.driver.kill();
      await Promise.race([ended, sleep(5000)]);
    }
  }
}

// A function and its arguments as the source that WebDriver runs: its
// result (a promise's too), and the console messages kept since the last
// call.
function script(fn, args) {
  return 'const take = () => { const kept = globalThis.quillmereConsole || []; ' +
         'globalThis.quillmereConsole = []; return kept; };\n' +
         'return Promise.resolve((' + (typeof fn === 'function' ? fn.toString() : '() => (' + fn + ')') +
         ').apply(null, arguments)).then((value) => ({value: value === undefined ? null : value, console: take()}));';
}

class Mouse {
  constructor(page) {
    this.page = page;
  }

  act(actions) {
    return this.page.session.command('POST', this.page.session.path('/actions'), {actions: [
      {type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'}, actions},
    ]});
  }

  async move(x, y) {
    await this.page.front();
    await this.act([{type: 'pointerMove', x: Math.floor(x), y: Math.floor(y), origin: 'viewport'}]);
  }

  async click(x, y) {
    await this.page.front();
    // (WebDriver takes whole CSS pixels: the one the point lies in.)
    await this.act([{type: 'pointerMove', x: Math.floor(x), y: Math.floor(y), origin: 'viewport'},
                    {type: 'pointerDown', button: 0}, {type: 'pointerUp', button: 0}]);
  }
}

class Page {
  constructor(browser, session, handle) {
    this.browser = browser;
    this.session = session;
    this.handle = handle;
    this.inits = [];
    this.listeners = {console: [], pageerror: []};
    this.mouse = new Mouse(this);
    this.closed = false;
    this.size = null;
    this.loaded = false;   // a page of the tests' servers is in the tab
    this.xid = null;       // its X window, when known
    this.addressRead = null; // the address a waitForNavigation reads first
  }

  front() {
    return this.session.use(this.handle);
  }

  on(event, listener) {
    if (!this.listeners[event]) throw new Error('WebKitWebDriver tells no "' + event + '" events');
    this.listeners[event].push(listener);
    return this;
  }

  // Scripts of evaluateOnNewDocument, for the loader (lib.withInitLoader):
  // in the address of the next goto, and at once in the loaded page's tab
  // name for its next loads (a reload, the page's own).
  async evaluateOnNewDocument(fn, ...args) {
    this.inits.push([fn.toString(), args]);
    await this.keepInits();
    return {identifier: String(this.inits.length - 1)};
  }

  async removeScriptToEvaluateOnNewDocument(identifier) {
    this.inits[Number(identifier)] = null;
    await this.keepInits();
  }

  list() {
    return ++serial + ':' + encodeURIComponent(JSON.stringify(this.inits.filter(Boolean)));
  }

  async keepInits() {
    if (!this.loaded) return;
    await this.evaluate((name) => { window.name = name; }, 'quillmereInit=' + this.list());
  }

  address(url) {
    return url.replace(/#.*$/, '') + '#quillmereInit=' + this.list();
  }

  async goto(url) {
    await this.front();
    await this.session.command('POST', this.session.path('/url'), {url: this.address(url)});
    this.loaded = true;
  }

  async goBack() {
    await this.front();
    await this.session.command('POST', this.session.path('/back'), {});
  }

  // Resolves once the tab holds another document than when it was called
  // (its address changed, and it has loaded). The address it leaves is read
  // before any script this page is given after the call runs (evaluate
  // waits for it), so that a navigation the next call starts is not missed
  // (Promise.all([page.waitForNavigation(), page.evaluate(...)])).
  waitForNavigation(options = {}) {
    const left = (async () => {
      await this.front();
      return this.session.command('GET', this.session.path('/url'));
    })();
    this.addressRead = left.catch(() => {});
    return this.navigatedFrom(left, options);
  }

  async navigatedFrom(left, options) {
    const from = await left;
    const until = Date.now() + (options.timeout || 60000);
    for (;;) {
      await sleep(20);
      const url = await this.session.command('GET', this.session.path('/url'));
      if (url !== from && (await this.evaluate(() => document.readyState)) === 'complete') return;
      if (Date.now() > until) throw new Error('waitForNavigation: no navigation from ' + from);
    }
  }

  viewport() {
    return this.size;
  }

  async reload() {
    await this.front();
    await this.session.command('POST', this.session.path('/refresh'), {});
  }

  async title() {
    await this.front();
    return this.session.command('GET', this.session.path('/title'));
  }

  // The page's window made the active one, as a player's click on it would
  // (WebDriver switches to a window without activating it; the window
  // manager gives no focus to a window that a program opened by itself).
  async bringToFront() {
    await this.front();
    if (!this.xid) return;
    spawnSync('xdotool', ['windowactivate', this.xid], {env: {...process.env, DISPLAY: this.browser.display}});
    for (let i = 0; i < 100 && !(await this.evaluate(() => document.hasFocus())); ++i) await sleep(20);
  }

  async evaluate(fn, ...args) {
    if (this.addressRead) await this.addressRead;
    await this.front();
    const result = await this.session.command('POST', this.session.path('/execute/sync'), {script: script(fn, args), args});
    for (const [type, text] of result.console || []) {
      for (const listener of this.listeners.console) listener({type: () => type, text: () => text});
    }
    return result.value;
  }

  async waitForFunction(fn, options = {}, ...args) {
    const timeout = options.timeout || 60000;
    const every = typeof options.polling === 'number' ? options.polling : 20;
    const until = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, ...args);
      if (value) return value;
      if (Date.now() > until) throw new Error('waitForFunction: ' + timeout + ' ms exceeded: ' + fn);
      await sleep(every);
    }
  }

  async element(selector) {
    await this.front();
    const found = await this.session.command('POST', this.session.path('/element'), {using: 'css selector', value: selector});
    return found[ELEMENT] || Object.values(found)[0];
  }

  async click(selector) {
    const id = await this.element(selector);
    await this.session.command('POST', this.session.path('/element/' + id + '/click'), {});
  }

  // Chooses the files (paths on this computer) in a file picker of the page.
  async setFiles(selector, paths) {
    const id = await this.element(selector);
    await this.session.command('POST', this.session.path('/element/' + id + '/value'), {text: paths.join('\n')});
  }

  // A PNG of the viewport as the page shows it. (Not of an element: WebKit's
  // screenshot of a canvas alone lacks what a worker drew in it lately.)
  async screenshot() {
    await this.front();
    return Buffer.from(await this.session.command('GET', this.session.path('/screenshot')), 'base64');
  }

  // The window made as large as the viewport asked for: its outer size set,
  // then made up by what the frame around the page takes.
  async setViewport({width, height}) {
    await this.front();
    this.size = {width, height, deviceScaleFactor: 1, isMobile: false, hasTouch: false, isLandscape: width > height};
    let rect = {width, height};
    for (let i = 0; i < 3; ++i) {
      await this.session.command('POST', this.session.path('/window/rect'), {x: 0, y: 0, ...rect});
      // (Without a window manager the window loses its focus when it is
      // resized: switching to it gives the focus back.)
      await this.session.command('POST', this.session.path('/window'), {handle: this.handle});
      const inner = await this.evaluate(() => [window.innerWidth, window.innerHeight]);
      if (inner[0] === width && inner[1] === height) {
        // Two animation frames on: the page's resize observers have run.
        await this.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        return;
      }
      rect = {width: rect.width + width - inner[0], height: rect.height + height - inner[1]};
    }
    throw new Error('the window would not take a viewport of ' + width + ' x ' + height);
  }

  // Closes the page's window. The session's last window is not closed
  // (that would end the session, and with it what the browser keeps, its
  // service workers among them): a blank window stands in first, for the
  // next page.
  async close() {
    if (this.closed) return;
    this.closed = true;
    await this.front();
    const handles = await this.session.command('GET', this.session.path('/window/handles'));
    let spare = null;
    let spareXid = null;
    if (handles.length === 1) {
      const before = windows(this.browser.display);
      spare = (await this.session.command('POST', this.session.path('/window/new'), {type: 'window'})).handle;
      for (let i = 0; i < 100 && !spareXid; ++i) {
        spareXid = windows(this.browser.display).find((id) => !before.includes(id)) || null;
        if (!spareXid) await sleep(20);
      }
    }
    await this.session.command('DELETE', this.session.path('/window'));
    this.session.current = null;
    if (spare) {
      await this.session.use(spare);
      this.session.fresh = true;
      this.session.freshXid = spareXid;
    }
  }
}

class Context {
  constructor(browser) {
    this.browser = browser;
    this.session = null;
  }

  async newPage() {
    // The X window that a step opens: the one not there before it.
    const opened = async (step) => {
      const before = windows(this.browser.display);
      const result = await step();
      let xid = null;
      for (let i = 0; i < 100 && !xid; ++i) {
        xid = windows(this.browser.display).find((id) => !before.includes(id)) || null;
        if (!xid) await sleep(20);
      }
      return [result, xid];
    };
    if (!this.session || !this.session.id) {
      const [session, xid] = await opened(() => Session.start(this.browser.display));
      this.session = session;
      this.session.freshXid = xid;
      this.browser.sessions.add(this.session);
    }
    let handle;
    let xid = null;
    if (this.session.fresh) {
      this.session.fresh = false;
      handle = this.session.current;
      xid = this.session.freshXid;
    } else {
      [handle, xid] = await opened(async () =>
        (await this.session.command('POST', this.session.path('/window/new'), {type: 'window'})).handle);
    }
    const page = new Page(this.browser, this.session, handle);
    page.xid = xid;
    await page.setViewport({width: 800, height: 600});
    // A new page is the active one, as a tab a player opens.
    await page.bringToFront();
    return page;
  }

  async close() {
    if (this.session) {
      await this.session.close();
      this.browser.sessions.delete(this.session);
    }
  }
}

class Browser {
  constructor(display) {
    this.display = display;
    this.sessions = new Set();
    this.main = new Context(this);
  }

  newPage() {
    return this.main.newPage();
  }

  async createBrowserContext() {
    return new Context(this);
  }

  async userAgent() {
    const page = await this.newPage();
    const agent = await page.evaluate(() => navigator.userAgent);
    await page.close();
    return agent;
  }

  async close() {
    for (const session of this.sessions) await session.close();
    this.sessions.clear();
  }
}

function launch(display) {
  return new Browser(display);
}

module.exports = {launch, crashes: () => crashesSeen};
