// Keeps the page for playing without the network (sw.js, made by Workbox at
// build time) and brings in new versions:
//   - a new version found while the page is open waits (this tab keeps its
//     own build's files) and is offered: "A new version is ready: reload";
//   - a page that opens while a new version waits, as the only tab of this
//     copy of the page (a reload), lets the new version take over and loads
//     it at once;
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
  const wb = new workbox.Workbox('sw.js');
  wb.addEventListener('waiting', async function (event) {
    waiting = event.sw;
    if (event.wasWaitingBeforeRegister && hadController &&
        await workbox.messageSW(event.sw, {type: 'ACTIVATE_IF_ALONE'})) {
      return;
    }
    offer.hidden = false;
  });
  wb.register().catch(function (error) {
    console.warn('Quillmere will not play offline: ' + error);
  });
})();
