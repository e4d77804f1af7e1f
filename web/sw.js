// The game's page kept for play without the network: a service worker that
// holds one build of the page's files (the page, Qt's loader, the game, its
// sounds and fonts, the manifest and the icons) and serves them from there.
//
// web/make-offline.mjs writes this file into the page folder with the
// build's id and each file's SHA-256 filled in below, so that every build
// has a worker of its own bytes: a browser that finds a different sw.js
// installs it as a new worker. A worker installs only when every file it
// fetched is its own build's (a host halfway through replacing the folder
// gives a mix, and the install fails and is tried again at the next visit);
// it keeps them in a cache named after its build, and the worker before it
// keeps serving its own cache until the page tells the new one to take
// over. So the page is one build or the other, never a mix of an old
// zintar.js with a new zintar.wasm. Everything else under the folder
// (licences/, source/, relink/) comes from the network as ever.
//
// Every address is taken relative to the worker's own, so the folder works
// from any path of a host.
const BUILD = '@BUILD@';
const FILES = JSON.parse('@FILES@');
const SCOPE = self.registration.scope;
const CACHE_PREFIX = `zintar ${SCOPE} `;
const CACHE = CACHE_PREFIX + BUILD;
const TYPES = {
  html: 'text/html; charset=utf-8',
  js: 'text/javascript; charset=utf-8',
  wasm: 'application/wasm',  // what WebAssembly's streaming compile asks for
  data: 'application/octet-stream',
  webmanifest: 'application/manifest+json',
  png: 'image/png',
};

const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');

// Fetches every file of the build, checks it, and keeps it; any failure
// (the network gone, a file of another build) leaves no cache behind.
async function keepBuild() {
  await caches.delete(CACHE);
  const cache = await caches.open(CACHE);
  try {
    await Promise.all(Object.entries(FILES).map(async ([name, sum]) => {
      const url = new URL(name, SCOPE);
      // Asked of the server again, not taken from the browser's own cache
      // unasked: a server that still has the file answers "not modified".
      const response = await fetch(url, { cache: 'no-cache' });
      if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
      const body = await response.arrayBuffer();
      if (hex(await crypto.subtle.digest('SHA-256', body)) !== sum)
        throw new Error(`${name} is not the file of build ${BUILD}`);
      const type = TYPES[name.slice(name.lastIndexOf('.') + 1)] ?? 'application/octet-stream';
      await cache.put(url, new Response(body, { headers: { 'Content-Type': type } }));
    }));
  } catch (e) {
    await caches.delete(CACHE);
    throw e;
  }
}

self.addEventListener('install', (event) => event.waitUntil(keepBuild()));

// The page asks a new worker to take over only before it loads the game
// (web/index.html), so a page never runs files of two builds.
self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

// The builds before this one are dropped; other folders of the same host
// keep theirs.
self.addEventListener('activate', (event) => event.waitUntil((async () => {
  for (const name of await caches.keys())
    if (name.startsWith(CACHE_PREFIX) && name !== CACHE) await caches.delete(name);
})()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(SCOPE)) return;
  let name = decodeURIComponent(new URL(request.url).pathname.slice(new URL(SCOPE).pathname.length));
  if (name === '' && request.mode === 'navigate') name = 'index.html';
  if (!Object.hasOwn(FILES, name)) return;
  event.respondWith((async () => {
    const kept = await (await caches.open(CACHE)).match(new URL(name, SCOPE));
    return kept ?? fetch(request);
  })());
});
