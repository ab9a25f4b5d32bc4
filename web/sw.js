// The page's service worker: it keeps a copy of the page's files, the program and the bundled
// samples, so that the installed page starts without a network. Every request goes to the
// network first, so that a page that is online always runs its newest files; the copy answers
// only when the network does not.
'use strict';

const cacheName = 'codon-garden-v1';
const pageFiles = [
  './', 'index.html', 'style.css', 'app.js', 'brood.js', 'film.js', 'captions.js', 'share.js', 'worker.js',
  'codon-garden.js', 'codon-garden.wasm', 'samples.json', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    await cache.addAll(pageFiles);
    const samples = await (await fetch('samples.json')).json();
    await cache.addAll(samples);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name !== cacheName) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // A page's address with its options is kept as the page itself.
  const url = new URL(request.url);
  const key = url.origin + url.pathname;
  event.respondWith((async () => {
    try {
      const response = await fetch(request);
      const cache = await caches.open(cacheName);
      if (response.ok && await cache.match(key)) await cache.put(key, response.clone());
      return response;
    } catch (error) {
      const kept = await caches.match(key);
      if (kept) return kept;
      throw error;
    }
  })());
});
