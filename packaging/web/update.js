// Keeps the page for playing without the network (sw.js, made by Workbox at
// build time) and brings in new versions:
//   - a new version found while the page is open waits (this tab keeps its
//     own build's files) and is offered: "A new version is ready: reload";
//   - a page that opens while a new version waits, as the only tab of this
//     copy of the page (a reload), lets the new version take over once its
//     program has come, and loads it;
//   - when a new version takes over (from this tab or another), the tab
//     reloads into it: the files of its own build are no longer kept.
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
  if (insecure || !('serviceWorker' in navigator) || !window.isSecureContext || typeof workbox !== 'object') return;

  const serviceWorker = navigator.serviceWorker;
  const hadController = Boolean(serviceWorker.controller);
  let reloading = false;
  serviceWorker.addEventListener('controllerchange', function () {
    if (!hadController || reloading) return;
    reloading = true;
    window.location.reload();
  });

  // The new version, waiting; the offer's button lets it take over.
  let waiting = null;
  offer.querySelector('button').addEventListener('click', function () {
    this.disabled = true;
    if (waiting) workbox.messageSW(waiting, {type: 'SKIP_WAITING'});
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
      if (worker !== waiting || await workbox.messageSW(worker, {type: 'ACTIVATE_IF_ALONE'})) return;
    }
    offer.hidden = false;
  }
  const wb = new workbox.Workbox('sw.js');
  wb.addEventListener('waiting', function (event) { onWaiting(event.sw, event.wasWaitingBeforeRegister); });
  wb.register().then(function (registration) {
    // A new version that the browser began to fetch before the page
    // registered (on opening it) is not told by workbox-window: followed here.
    const installing = registration && registration.installing;
    if (!installing) return;
    installing.addEventListener('statechange', function () {
      // On a first visit there is no version to replace: the worker passes
      // through the waiting place on its way to taking over at once.
      if (installing.state === 'installed' && registration.waiting === installing && registration.active) {
        onWaiting(installing, false);
      }
    });
  }, function (error) {
    console.warn('Quillmere will not play offline: ' + error);
  });
})();
