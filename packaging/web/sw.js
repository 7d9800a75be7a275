// The page's service worker: keeps the page's own files (the program, not
// the game: nothing of a run is ever stored) so that the page opens and
// plays without the network once it has been loaded. Each build names its
// files and a version made from their contents; a new version fetches them
// all afresh and drops the old ones.
'use strict';
const CACHE = 'quillmere-@QUILLMERE_PAGE_VERSION@';
const FILES = [
@QUILLMERE_PAGE_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('quillmere-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's files from the cache, the first visit's from the network; the
// balance tool's (balance-*), which the first visit does not load, from the
// network when first asked for and kept in the same cache from then on. A
// request for anything else (none is made) goes to the network untouched.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const balance = /\/balance-[^/]*$/.test(url.pathname);
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, {ignoreSearch: true}).then((cached) => cached || fetch(request).then((response) => {
      if (balance && response.ok) cache.put(request, response.clone());
      return response;
    }))));
});
