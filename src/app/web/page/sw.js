// Keeps one build of the page so an installed game starts without the network, and never mixes
// two builds. The build's name and its files' hashes are written in by build-page.js when the
// page is built, so every build has a worker of its own bytes and a cache of its own name.
// Install keeps every file of the build, checked against its hash; the page is then served from
// that cache first, while the page asks the host in the background whether a newer build is out.
// A newer worker waits until the page says the player tapped "New version - tap to update".
"use strict";
const BUILD = "@BUILD@";
const FILES = /* @FILES@ */ [];
const CACHE = "taut-" + BUILD;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");

// A file of this build: the HTTP cache may answer (the page has usually just loaded it), but what
// it answers must have the build's bytes; a stale copy is fetched once more past the HTTP cache.
async function fetchChecked(file) {
  for (const mode of ["default", "reload"]) {
    const response = await fetch(new Request(file.url, { cache: mode }));
    if (!response.ok) continue;
    const digest = hex(await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer()));
    if (digest === file.sha256) return response;
  }
  throw new Error(`taut: ${file.url} is not the file of build ${BUILD}`);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const kept = await Promise.all(FILES.map(async (file) => [file, await fetchChecked(file)]));
    await Promise.all(kept.map(([file, response]) => cache.put(file.url, response)));
    // The first worker of a page has nothing to wait for; a later one waits for the player.
  })());
});

self.addEventListener("message", (event) => {
  if (event.data && event.data.type === "taut-update") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("taut") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The name a request is kept under: the page's folder and index.html are one file.
function keptName(request) {
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return null;
  const scope = new URL(self.registration.scope);
  let name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (name === null) return null;
  if (name === "" || name === "index.html") name = "./";
  const wanted = name + url.search;
  return FILES.some((f) => f.url === wanted) ? wanted : FILES.some((f) => f.url === name) ? name : null;
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const name = keptName(request);
  if (name === null) return;  // not part of the build: the network as usual
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(name);
    return kept || fetch(request);
  })());
});
