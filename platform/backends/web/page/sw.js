// Keeps the build in the browser's cache so the game starts offline after the first visit.
// tools/web.sh writes the build's fingerprint into VERSION; a new build gets a new cache
// and the old one is dropped once the new one is in place.
const VERSION = '@BUILD_VERSION@';
const CACHE = 'quorvel-' + VERSION;
const FILES = ['./', 'index.html', 'quorvel.js', 'quorvel.wasm', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('quorvel-') && n !== CACHE)
                                      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// Cache first for our own files; nothing from any other origin is fetched or kept.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
