// The game's service worker: keeps one build's files in a cache named after the build, so that
// after one visit the game starts, and plays, with no network. The build writes VERSION and FILES
// (address, size and SHA-256 of each file) in here, so a new build is a new worker.
//
// Installing: each file the page has already put in the cache (it does so as it loads them, so a
// first visit downloads nothing twice) or fetched afresh must have its listed size and hash; a
// file that does not (a host half way through an upload) fails the installation, and the old
// build stays in use whole. Once installed the new build takes over and the caches of older ones
// are deleted. Pages are answered from the cache first; only what is not in it goes to the network.
'use strict';
const VERSION = "%VERSION%";
const FILES = "%FILES%";
const CACHE = 'castlerun-' + VERSION;

async function sha256(buffer) {
  const digest = await crypto.subtle.digest('SHA-256', buffer);
  return Array.from(new Uint8Array(digest), b => b.toString(16).padStart(2, '0')).join('');
}

async function intact(response, file) {
  if (!response || !response.ok) return false;
  const body = await response.clone().arrayBuffer();
  return body.byteLength === file.size && await sha256(body) === file.sha256;
}

async function keep(cache, file) {
  const url = new URL(file.url, self.registration.scope).href;
  if (await intact(await cache.match(url), file)) return;
  const fresh = await fetch(url, { cache: 'reload' });
  if (!await intact(fresh, file)) throw new Error(`${file.url}: not the file of build ${VERSION}`);
  await cache.put(url, fresh);
}

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(FILES.map(file => keep(cache, file)));
    await self.skipWaiting();
  })().catch(async e => {
    await caches.delete(CACHE);
    throw e;
  }));
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('castlerun-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

const scope = new URL(self.registration.scope);
self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin) return;
  // The page's address may carry flags (index.html?level=2) and may be the folder itself.
  const page = request.mode === 'navigate' &&
               (url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html');
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = page ? await cache.match(new URL('index.html', scope).href)
                      : await cache.match(request, { ignoreSearch: false });
    return kept || fetch(request);
  })());
});
