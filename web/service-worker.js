'use strict';
// Keeps the page's files so that it runs with no network after the first visit. Each file
// is fetched afresh while the network is there, so an update arrives with the next visit;
// without it, the copy kept is served.

const cacheName = 'quelix';
const pageFiles = [
  'index.html', 'page-address.js', 'page-layout.js', 'page-controls.js', 'page-files.js',
  'page-audio.js', 'tone-worklet.js', 'tone-worklet.wasm',
  'quelix.js', 'quelix.wasm', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(cacheName).then(cache => cache.addAll(pageFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => event.waitUntil(self.clients.claim()));

async function freshOrKept(request) {
  const cache = await caches.open(cacheName);
  try {
    const response = await fetch(request);
    if (response.ok) await cache.put(request, response.clone());
    return response;
  } catch (offline) {
    // The page's address carries its settings: any query finds the one page kept.
    const kept = await cache.match(request, {ignoreSearch: request.mode === 'navigate'});
    if (kept) return kept;
    throw offline;
  }
}

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method === 'GET' && new URL(request.url).origin === self.location.origin) {
    event.respondWith(freshOrKept(request));
  }
});
