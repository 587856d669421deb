// The service worker of the served page (build-web/site): it keeps the page
// and its files for offline play. scripts/build_web.sh fills in the cache's
// name, made from the files' content, every file's SHA-256 as the build made
// it, and the files the first screen needs: a new build is a new sw.js,
// which the browser installs beside the old one; once it is active it takes
// over the open pages and drops the old cache.
//
// Nothing is kept or served from the cache that is not byte for byte the
// build's file: a damaged copy (a crash or a full disk while the cache was
// written) is fetched again when the network is there, and offline the
// page says in one line that the copy is damaged.
'use strict';
const CACHE = '@CACHE@';
const FILES = @FILES@;
const FIRST = @FIRST@;
const PREFIX = 'molvelderskampioentje-';
// The one line a visit gets offline when the copy is damaged: as the page,
// or, when the page itself was sound, from the page's script in its place.
const LINE = '<p id="damaged" style="position:fixed;left:0;right:0;top:45%;margin:0;padding:0 1em;' +
  'text-align:center;color:#aaa;font:20px/1.4 monospace">' +
  'De opgeslagen kopie van het spel is beschadigd: open deze pagina opnieuw met internet om haar te herstellen.</p>';
const DAMAGED = '<!doctype html><html lang="nl"><meta charset="utf-8">' +
  '<meta name="viewport" content="width=device-width, initial-scale=1">' +
  `<title>MOLVELDERSKAMPIOENTJE</title><body style="margin:0;background:#000">${LINE}</body></html>`;
const DAMAGED_SCRIPT = `document.body.innerHTML = ${JSON.stringify(LINE)};`;
const unavailable = (body, type) =>
  new Response(body, { status: 503, headers: { 'Content-Type': `${type}; charset=utf-8` } });

async function sha256(response) {
  const bytes = await response.clone().arrayBuffer();
  const sum = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(sum, (b) => b.toString(16).padStart(2, '0')).join('');
}
async function isBuilds(file, response) {
  return !!response && response.ok && (await sha256(response)) === FILES[file];
}

// The build's file from the network, in the first of these ways that
// gives it: { response } when one did, else { online } (whether the server
// answered at all).
async function fetchBuilds(file, requests) {
  let online = false;
  for (const request of requests) {
    let response;
    try {
      response = await fetch(request);
    } catch (e) {
      continue;  // offline, or not in the HTTP cache
    }
    // Past the HTTP cache: the server answered.
    if (request.cache === 'reload') online = true;
    if (await isBuilds(file, response)) return { response, online };
  }
  return { online };
}
// What the browser has already loaded first (the page that registered this
// worker has just fetched the page, its script and its WebAssembly: they
// are in its HTTP cache, under the page's own address for the page), then
// the server past the HTTP cache.
async function fromBrowserOrServer(file) {
  const requests = [];
  if (file === 'index.html') {
    for (const client of await self.clients.matchAll({ type: 'window', includeUncontrolled: true })) {
      const url = new URL(client.url);
      url.hash = '';
      if (url.origin === self.location.origin) {
        requests.push(new Request(url.href, { cache: 'only-if-cached', mode: 'same-origin' }));
      }
    }
  }
  requests.push(new Request(file, { cache: 'force-cache' }));
  requests.push(new Request(file, { cache: 'reload' }));
  return fetchBuilds(file, requests);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Only what the first screen needs; the manifest and the icons are
    // kept once the browser asks for them. A file that is not the build's
    // fails the installation (the browser tries again at a later visit).
    await Promise.all(FIRST.map(async (file) => {
      const kept = await cache.match(file);
      if (await isBuilds(file, kept)) return;
      const got = await fromBrowserOrServer(file);
      if (!got.response) throw new Error(`${file}: not the build's file`);
      await cache.put(file, got.response);
    }));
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

// A kept file as the build made it; a missing or damaged one fetched again
// and kept once it is right. { response } or { online } as above.
async function keptOrFetched(cache, file) {
  const kept = await cache.match(file);
  if (await isBuilds(file, kept)) return { response: kept };
  // Missing: the browser may still have it; damaged: from the server.
  const requests = kept ? [] : [new Request(file, { cache: 'default' })];
  requests.push(new Request(file, { cache: 'reload' }));
  const got = await fetchBuilds(file, requests);
  if (got.response) await cache.put(file, got.response.clone());
  return got;
}

// The checks a visit began of the page's other files, handed to the page's
// requests for them, so that each file is read and checked once a visit
// and the page is answered as soon as it is checked itself.
const checked = new Map();
function handOver(file, check, all) {
  const handed = { check, all };
  checked.set(file, handed);
  setTimeout(() => { if (checked.get(file) === handed) checked.delete(file); }, 10000);
}

async function visit(request) {
  const cache = await caches.open(CACHE);
  const checks = FIRST.map((file) => keptOrFetched(cache, file));
  const all = Promise.all(checks);
  FIRST.forEach((file, i) => { if (file !== 'index.html') handOver(file, checks[i], all); });
  const page = await checks[FIRST.indexOf('index.html')];
  if (page.response) return page.response;
  // Online, but the server has other files than this build (a newer build,
  // whose worker comes with its next visit): its page as it is.
  if (page.online) return fetch(request);
  return unavailable(DAMAGED, 'text/html');
}

async function file(request, name) {
  const handed = checked.get(name);
  if (!handed) {
    const got = await keptOrFetched(await caches.open(CACHE), name);
    return got.response || fetch(request);
  }
  checked.delete(name);
  const [got, all] = await Promise.all([handed.check, handed.all]);
  if (all.every((g) => g.response)) return got.response;
  if (all.some((g) => g.online)) return got.response || fetch(request);
  // Offline with a damaged file the page needs: the script says so.
  // (A script is run only from an answer that is ok.)
  if (name.endsWith('.js')) {
    return new Response(DAMAGED_SCRIPT, { headers: { 'Content-Type': 'text/javascript; charset=utf-8' } });
  }
  return unavailable('', 'application/wasm');
}

// Cache first: a kept file is answered from the cache, without the network;
// the page is the answer to every visit of the folder (with or without
// index.html, with ?mono or not). What is not the build's goes to the
// network as it is.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(visit(request));
    return;
  }
  const scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;
  event.respondWith(file(request, name));
});
