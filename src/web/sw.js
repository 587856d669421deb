// The service worker of the served page (build-web/site): it keeps the page
// and its files for offline play. scripts/build-web.sh fills in the cache's
// name, made from the files' content, and the list of files: a new build is
// a new sw.js, which the browser installs beside the old one; once it is
// active it takes over the open pages and drops the old cache.
'use strict';
const CACHE = '@CACHE@';
const FILES = @FILES@;
const PREFIX = 'molvelderskampioentje-';

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the HTTP cache: what is kept is what this build served.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// Cache first: a kept file is answered from the cache, without the network;
// the page is the answer to every visit of the folder (with or without
// index.html, with ?mono or not). What is not kept goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = request.mode === 'navigate'
      ? await cache.match('index.html')
      : await cache.match(request, { ignoreSearch: true });
    return kept || fetch(request);
  })());
});
