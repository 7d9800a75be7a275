// Keeps the page for playing without the network (sw.js, made by Workbox at
// build time) and brings in new versions:
//   - the page asks the host which build it holds (build.txt, a line of a
//     few bytes, never from a cache) once it has loaded, every half hour
//     while it stays open, and at once when it is shown again after ten
//     minutes or more; a build other than the newest this browser has,
//     newer or older, is fetched. sw.js is read anew first: the browser's
//     own check of it asks the host whether it changed since its copy's
//     date, which a host answers "not modified" when the new build's files
//     are dated earlier (copied with their dates, or an older build put back);
//   - a new version found while the page is open waits (this tab keeps its
//     own build's files) and is offered: "A new version is ready: reload";
//   - a page that opens while a new version waits, as the only tab of this
//     copy of the page (a reload), lets the new version take over once its
//     program and course have come, and loads it;
//   - when a new version takes over (from this tab or another, or while this
//     page was loading: the page's first script saw it), the tab reloads
//     into it: the files of its own build are no longer kept.
// Over plain HTTP from another host than this computer the browser runs no
// service worker: the page plays, but only while the host answers, and
// cannot be installed; the console and the help say so.
'use strict';
(function () {
  const offer = document.getElementById('update');
  const insecure = location.protocol === 'http:' && !window.isSecureContext;
  if (insecure) {
    console.warn('Quillmere is served over plain HTTP from another computer: it plays, but it cannot be kept ' +
                 'for playing without the network or be installed. Serve it over HTTPS, or open it on ' +
                 'localhost, for that.');
    const note = document.getElementById('insecure');
    if (note) note.hidden = false;
  }
  if (insecure || !('serviceWorker' in navigator) || !window.isSecureContext) return;

  const CHECK_EVERY = 30 * 60 * 1000;
  const CHECK_WHEN_SHOWN_AFTER = 10 * 60 * 1000;
  // How long a worker may take to say which build it is (a worker of a
  // build before build.txt says nothing).
  const ANSWER_WITHIN = 5000;

  const serviceWorker = navigator.serviceWorker;
  // Taken by the page's first script, before any of its files loaded.
  const load = window.quillmereLoad || {controller: serviceWorker.controller, changed: false};
  const hadController = Boolean(load.controller);
  let reloading = false;
  function reload() {
    if (reloading) return;
    reloading = true;
    window.location.reload();
  }
  serviceWorker.addEventListener('controllerchange', function () {
    if (hadController) reload();
  });
  if (hadController && load.changed) {
    reload();
    return;
  }

  // A question to a worker, answered through a channel of its own; null
  // when the worker goes (replaced, or failed) or, with within, says
  // nothing so long.
  function ask(worker, message, within) {
    return new Promise(function (resolve) {
      const channel = new MessageChannel();
      const gone = function () { if (worker.state === 'redundant') resolve(null); };
      channel.port1.onmessage = function (event) { resolve(event.data); };
      worker.addEventListener('statechange', gone);
      if (within) setTimeout(function () { resolve(null); }, within);
      worker.postMessage(message, [channel.port2]);
    });
  }

  // A worker of another build serving this page: a new version took over
  // while the page loaded, before its first script saw it. Loaded once more
  // (a page that the host gave past the worker may be of another build).
  if (hadController && serviceWorker.controller && load.again) {
    ask(serviceWorker.controller, {type: 'BUILD'}, ANSWER_WITHIN).then(function (build) {
      if (build && build !== load.build && !reloading) {
        reloading = true;
        if (!load.again()) reloading = false;
      }
    });
  }

  let registration = null;
  // The new version, waiting; the offer's button lets it take over.
  let waiting = null;
  offer.querySelector('button').addEventListener('click', function () {
    this.disabled = true;
    if (waiting && waiting.state === 'installed') waiting.postMessage({type: 'SKIP_WAITING'});
    else reload();
  });
  // Resolves once the program and its course have come (the old version's
  // worker has served them): a new worker that takes over while the old one
  // still serves this page's requests waits for it far longer than they take.
  function programLoaded() {
    return new Promise(function (resolve) {
      const seen = new Set();
      new PerformanceObserver(function (list, observer) {
        for (const entry of list.getEntries()) {
          const kind = /\.(wasm|data)$/.exec(new URL(entry.name).pathname);
          if (kind && entry.responseEnd > 0) seen.add(kind[1]);
        }
        if (seen.size === 2) {
          observer.disconnect();
          resolve();
        }
      }).observe({type: 'resource', buffered: true});
    });
  }
  async function onWaiting(worker, beforeThisPage) {
    if (worker === waiting) return;
    waiting = worker;
    if (beforeThisPage && hadController) {
      await programLoaded();
      if (worker !== waiting || await ask(worker, {type: 'ACTIVATE_IF_ALONE'})) return;
    }
    if (worker === waiting) offer.hidden = false;
  }
  // Every new worker of this page's registration, while the page is open.
  function follow(worker) {
    worker.addEventListener('statechange', function () {
      // On a first visit there is no version to replace: the worker passes
      // through the waiting place on its way to taking over at once.
      if (worker.state === 'installed' && registration.waiting === worker && registration.active) {
        onWaiting(worker, false);
      }
    });
  }

  // Whether the host holds another build than the newest this browser has
  // (waiting, or else serving this page), and if so, fetches it.
  let lastCheck = 0;
  let timer = 0;
  let checking = false;
  async function check() {
    clearTimeout(timer);
    timer = setTimeout(check, CHECK_EVERY);
    lastCheck = Date.now();
    if (checking || !registration || registration.installing) return;
    checking = true;
    try {
      const response = await fetch('build.txt', {cache: 'no-store'});
      const build = response.ok ? (await response.text()).trim() : '';
      // (A host that answers every address with a page of its own names no build.)
      if (!/^[0-9a-f]{16}$/.test(build)) return;
      const newest = registration.waiting || registration.active;
      if (registration.installing || (newest && await ask(newest, {type: 'BUILD'}, ANSWER_WITHIN) === build)) return;
      // The browser's copy of sw.js made the host's, so that its check
      // compares the host's bytes whatever their date.
      await fetch('sw.js', {cache: 'reload'});
      await registration.update();
    } catch (error) {
      // The network or the host is away: asked again later.
    } finally {
      checking = false;
    }
  }
  function shown() {
    if (document.visibilityState === 'visible' && Date.now() - lastCheck >= CHECK_WHEN_SHOWN_AFTER) check();
  }
  document.addEventListener('visibilitychange', shown);
  window.addEventListener('pageshow', function (event) { if (event.persisted) shown(); });

  function register() {
    serviceWorker.register('sw.js').then(function (given) {
      registration = given;
      if (given.waiting && given.active) onWaiting(given.waiting, true);
      if (given.installing) follow(given.installing);
      given.addEventListener('updatefound', function () { if (given.installing) follow(given.installing); });
      check();
    }, function (error) {
      console.warn('Quillmere will not play offline: ' + error);
    });
  }
  // After the page has loaded: its worker's first fetches never share the
  // link with the page's own.
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register);
})();
