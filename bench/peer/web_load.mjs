// The page's load over a slow link, as a player on a phone's network gets
// it, in Debian's headless Chromium, written to a JSON document:
//
//   node web_load.mjs OUT.json PAGE_DIR [VISITS]
//
// The page folder is served as a static host set up for it serves it (the
// browser tests' server: each file's brotli or gzip form where the folder
// has one, with its Content-Encoding; an ETag, the browser asking again for
// what it keeps), over a link throttled by Chromium's network emulation
// (Network.emulateNetworkConditions: 10 Mbit/s each way, 40 ms round
// trip). For each of VISITS (default 3) fresh browser contexts: a first
// visit, then, once the page's service worker holds the build, a second
// visit over the same link. Each visit gives, in ms from the navigation's
// start (the page's time origin):
// - firstFrame: the page's first WebGL draw;
// - startPicture: the draw that first showed the game ready to play (the
//   main window with the credits window over it, its Ok picture painted;
//   the frame drawn last before the screenshot that first showed it);
// - transfer: the bytes the page's requests took over the link, headers
//   included, by Chromium's count (encodedDataLength), those the service
//   worker answered apart; and the body bytes the server sent meanwhile,
//   the worker's own requests included.
// A page folder without a service worker (sw.js) gets first visits only.
import { existsSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { launchChromium } from '../../tests/web/lib/engines.mjs';
import { GamePage, MAIN_PLACE, VIEWPORT, findClientArea } from '../../tests/web/lib/game.mjs';
import { CLIENT_W, CREDITS, okPictureProblem } from '../../tests/web/lib/look.mjs';
import { serve } from '../../tests/web/lib/server.mjs';
import { watchDraws } from './draws.mjs';

const [out, pageDir, visitsText] = process.argv.slice(2);
if (!out || !pageDir) {
  console.error('usage: node web_load.mjs OUT.json PAGE_DIR [VISITS]');
  process.exit(2);
}
const visits = Number(visitsText ?? 3);
// A folder without a service worker (a build before it) gets first visits only.
const offline = existsSync(join(pageDir, 'sw.js'));
const LINK = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 };

const say = (what) => console.error(`web_load: ${what} (${new Date().toISOString().slice(11, 19)})`);

// One visit: navigates and waits for the game ready to play.
async function visit(g, cdp, server) {
  const requests = new Map();
  const onResponse = (e) => requests.set(e.requestId, { url: e.response.url, worker: !!e.response.fromServiceWorker });
  const onFinished = (e) => {
    const r = requests.get(e.requestId);
    if (r) r.bytes = e.encodedDataLength;
  };
  cdp.on('Network.responseReceived', onResponse);
  cdp.on('Network.loadingFinished', onFinished);
  const sentBefore = server.sent.length;
  g.client = null;
  await g.page.goto(g.server.url, { waitUntil: 'commit' });
  const origin = await g.page.evaluate(() => performance.timeOrigin);
  let shownAt = null;
  await g.waitFor('the credits window\'s Ok picture over the main window', async () => {
    // Until the new page has drawn, the screen may still show the last one's.
    if (!await g.page.evaluate(() => window.zintarDraws?.length > 0).catch(() => false)) return false;
    const asked = Date.now();
    const pic = await g.shot();
    const client = findClientArea(pic);
    if (!client) return false;
    // Centred over the main window's outer box (GamePage.closeCredits).
    const [mx, my] = MAIN_PLACE;
    const border = client.ox - mx;
    const mw = CLIENT_W + 2 * border, mh = client.oy - my + 526 + border;
    const lx = mx + Math.trunc((mw - CREDITS.w) / 2), ly = my + Math.trunc((mh - CREDITS.h) / 2);
    if (okPictureProblem(pic, lx, ly)) return false;
    shownAt = asked - origin;
    return true;
  }, { timeout: 120_000, every: 20 });
  const draws = await g.page.evaluate(() => window.zintarDraws);
  cdp.off('Network.responseReceived', onResponse);
  cdp.off('Network.loadingFinished', onFinished);
  const all = [...requests.values()].filter((r) => r.bytes !== undefined);
  const sum = (list) => list.reduce((s, r) => s + r.bytes, 0);
  return {
    firstFrame: draws[0] ?? null,
    startPicture: draws.filter((d) => d <= shownAt).at(-1) ?? null,
    seenBy: shownAt,
    transfer: {
      network: sum(all.filter((r) => !r.worker)),
      fromWorker: sum(all.filter((r) => r.worker)),
      requests: all.map((r) => [r.url.slice(g.server.url.length), r.worker, r.bytes]),
      serverBody: server.sent.slice(sentBefore).reduce((s, a) => s + a.bytes, 0),
    },
  };
}

const browser = await launchChromium();
const result = { kind: 'web-load', browser: browser.version(), link: LINK, visits: [] };
try {
  for (let i = 0; i < visits; i++) {
    const server = await serve(pageDir, {}, { cache: true });
    const g = new GamePage();
    g.server = server;
    g.console = [];
    g.engine = browser.engine;
    g.page = await browser.newTab({ viewport: VIEWPORT, onMessage: (line) => g.console.push(line) });
    try {
      await g.page.addInitScript(watchDraws);
      const cdp = await g.page.context.newCDPSession(g.page.page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', LINK);
      say(`visit ${i + 1} of ${visits}: first`);
      const first = await visit(g, cdp, server);
      if (!offline) {
        result.visits.push({ first, again: null });
        continue;
      }
      await g.waitFor('the service worker to hold the build', () => g.page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return registration?.active?.state === 'activated';
      }), { timeout: 120_000, every: 250 });
      say(`visit ${i + 1} of ${visits}: again`);
      const again = await visit(g, cdp, server);
      result.visits.push({ first, again });
    } finally {
      await g.close();
    }
  }
} finally {
  await browser.close();
}
writeFileSync(out, JSON.stringify(result) + '\n');
const median = (v) => [...v].sort((a, b) => a - b)[Math.max(0, Math.ceil(v.length / 2) - 1)];
for (const which of ['first', 'again']) {
  const v = result.visits.map((x) => x[which]).filter((x) => x);
  if (!v.length) continue;
  console.log(`${which} visit: first frame median ${median(v.map((x) => x.firstFrame)).toFixed(0)} ms, ` +
    `start picture median ${median(v.map((x) => x.startPicture)).toFixed(0)} ms (max ` +
    `${Math.max(...v.map((x) => x.startPicture)).toFixed(0)}), over the link ` +
    `${(median(v.map((x) => x.transfer.network)) / 1e6).toFixed(2)} MB, from the worker ` +
    `${(median(v.map((x) => x.transfer.fromWorker)) / 1e6).toFixed(2)} MB`);
}
