// The page's service worker: keeps every file of one build in a cache named after
// that build, answers from it (so the game starts offline), and lets the caches
// of older builds go once a new one is in. scripts/web.sh writes the build's
// version and its file list in.
const CACHE = 'wrenchworks-@WRENCH_VERSION@';
const FILES = @WRENCH_FILE_LIST@;

self.addEventListener('install', (event) => {
  // Each file fresh from the server, never from the browser's HTTP cache: the
  // cache must hold this build, not a mix with the last one.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('wrenchworks-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // index.html?scene=Map is index.html; the folder itself is its index.html.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true })
      .then((hit) => hit || (request.mode === 'navigate' ? cache.match('index.html') : undefined))
      .then((hit) => hit || fetch(request))));
});
