// The service worker: keeps every file of the game (SD_FILES, written above by build.sh) so that
// a second visit plays with the network off. A new build has a new cache name and replaces it.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(SD_CACHE).then((c) => c.addAll(SD_FILES)).then(() => self.skipWaiting(), (e) => {
    // A failed install leaves no worker behind to ask: tell the open pages why (most often the
    // browser grants too little storage on a nearly full disk). The game plays on online.
    const why = String(e && e.name ? e.name + ': ' + e.message : e);
    return caches.delete(SD_CACHE)
      .then(() => self.clients.matchAll({ includeUncontrolled: true }))
      .then((pages) => pages.forEach((p) => p.postMessage({ sdOffline: why })))
      .then(() => { throw e; });
  }));
});
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('schoolday-') && k !== SD_CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  // The game's files from the cache (the query of the page, e.g. ?autoplay=1, is not part of it).
  event.respondWith(caches.open(SD_CACHE).then((c) =>
    c.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
