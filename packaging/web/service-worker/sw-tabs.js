// The service worker's own part, after Workbox's (finish.js appends it).
//
// The build this worker belongs to, as the host's build.txt names it: the
// page asks ({type: 'BUILD'}) whether the host holds another.
const BUILD = '@BUILD@';
self.addEventListener('message', (event) => {
  if (event.data && event.data.type === 'BUILD' && event.ports[0]) event.ports[0].postMessage(BUILD);
});

// A waiting version takes over at once when the page that asks is the only
// tab of this copy of the page: that is a visitor reloading it, who should
// get the new version now rather than on the visit after. With other tabs
// open it keeps waiting, so that they keep their own build's files.
self.addEventListener('message', (event) => {
  if (!event.data || event.data.type !== 'ACTIVATE_IF_ALONE' || !event.ports[0]) return;
  // skipWaiting() is not waited for inside the event: the worker takes over
  // only once its events are done.
  event.waitUntil(self.clients.matchAll({type: 'window', includeUncontrolled: true}).then((tabs) => {
    const mine = tabs.filter((tab) => tab.url.startsWith(self.registration.scope));
    const alone = mine.length === 1 && event.source && mine[0].id === event.source.id;
    event.ports[0].postMessage(alone);
    if (alone) self.skipWaiting();
  }));
});

// On taking over: the balance files that earlier builds kept (Workbox's
// runtime cache of this copy of the page) go, and so do the caches of the
// page's earlier, hand-written worker (quillmere-<version>) that held this
// copy's files, and only this copy's: another copy on the same host keeps its own.
const BALANCE_FILES = '@BALANCE_FILES@';
const RUNTIME_CACHE = 'workbox-runtime-' + self.registration.scope;
self.addEventListener('activate', (event) => {
  const scope = self.registration.scope;
  event.waitUntil(caches.keys().then((names) => Promise.all(names.map(async (name) => {
    const cache = await caches.open(name);
    if (name === RUNTIME_CACHE) {
      const keys = await cache.keys();
      await Promise.all(keys.filter((request) => /\/balance[^/]*$/.test(new URL(request.url).pathname) &&
                                                 !BALANCE_FILES.some((file) => request.url === new URL(file, scope).href))
        .map((request) => cache.delete(request)));
    } else if (/^quillmere-[0-9a-f]+$/.test(name)) {
      const keys = await cache.keys();
      if (keys.length && keys.every((request) => request.url.startsWith(scope))) await caches.delete(name);
    }
  }))));
});

// A page this worker did not control (the first visit) has fetched the
// balance tool's files, unseen by it: this build's are fetched once more
// into the cache that keeps them when first asked for (Workbox's runtime
// cache), those it has already left as they are.
self.addEventListener('message', (event) => {
  if (!event.data || event.data.type !== 'KEEP_BALANCE') return;
  event.waitUntil(caches.open(RUNTIME_CACHE).then((cache) => Promise.all(BALANCE_FILES.map(async (file) => {
    const url = new URL(file, self.registration.scope).href;
    if (!(await cache.match(url))) await cache.add(url);
  }))).catch(() => {}));
});
