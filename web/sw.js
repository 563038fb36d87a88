// Keeps the page's files for offline play. Each build names its own cache
// (web.sh writes the version and the file list into the deployed copy); a
// new build's worker fetches all of them afresh, takes over at once and
// deletes the caches of the builds before it.
const VERSION = 'development';
const FILES = ['./', 'index.html'];
const CACHE = 'glyphfall-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
                      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: 'reload'}))))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
      caches.keys()
          .then(
              (names) => Promise.all(names.filter((n) => n.startsWith('glyphfall-') && n !== CACHE)
                                         .map((n) => caches.delete(n))))
          .then(() => self.clients.claim()));
});

// The page's files from the cache (the address's query ignored), anything
// else from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
                        .then((cache) => cache.match(event.request, {ignoreSearch: true}))
                        .then((hit) => hit || fetch(event.request)));
});
