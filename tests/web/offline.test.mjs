// The page once visited, played again with the network gone; installable
// as an app; and a newly served build taking the cached one's place whole.
// The page is served from a sub-path, as from a folder of a static host
// that lets the browser keep files and ask again for them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './lib/engines.mjs';
import { GamePage, VIEWPORT, requirePageDir, waitFor } from './lib/game.mjs';
import { labelPixels } from './lib/look.mjs';
import { serve } from './lib/server.mjs';

const pageDir = requirePageDir();
const MAKE_OFFLINE = join(dirname(fileURLToPath(import.meta.url)), '../../web/make-offline.mjs');
const BASE = '/games/zintar/';

// A tab of a browser context of its own on a server of the test's, driven
// with the browser tests' own player. These tests ask Chromium itself for
// what the other engines' drivers do not give (the context offline, the
// manifest as the browser reads it), so they run in Chromium.
async function openTab(browser, server) {
  const g = new GamePage();
  g.server = server;
  g.console = [];
  g.engine = browser.engine;
  g.page = await browser.newTab({ viewport: VIEWPORT, onMessage: (line) => g.console.push(line) });
  return g;
}

// Waits until the page's service worker is active and holds every file of
// its build; returns the names of the page's caches.
async function keptForOffline(g) {
  return g.waitFor('the service worker to hold the build', () => g.page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    if (registration?.active?.state !== 'activated') return null;
    const names = await caches.keys();
    if (names.length !== 1) return null;
    const kept = await (await caches.open(names[0])).keys();
    return kept.length >= 10 ? names : null;
  }), { timeout: 60_000, every: 250 });
}

async function playAHit(g) {
  const { ox, oy } = await g.closeCredits();
  const before = labelPixels(await g.clientShot(), ox, oy);
  await g.startGame();
  await g.hitATarget(before);
}

test('once visited, the page loads and plays with the network gone; it is an installable app', async () => {
  const browser = await launchChromium();
  const server = await serve(pageDir, {}, { base: BASE, cache: true });
  const g = await openTab(browser, server);
  try {
    await g.load(() => g.page.goto(server.url));
    await keptForOffline(g);

    // The manifest as the browser reads it, and nothing that keeps it from
    // offering to install the page.
    const cdp = await g.page.context.newCDPSession(g.page.page);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, [], JSON.stringify(manifest.errors));
    const parsed = JSON.parse(manifest.data);
    assert.equal(parsed.name, 'Zintar');
    assert.equal(parsed.display, 'standalone');
    // The tests' browser contexts are private windows, where no page is
    // installed: that one is the context's, not the page's.
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);

    // The network gone: the browser offline and the host away.
    await g.page.context.setOffline(true);
    await server.close();
    const asked = server.requests.length;
    await g.reload();
    await playAHit(g);
    assert.equal(server.requests.length, asked);
    assert.deepEqual(g.console.filter((l) => /^(error|pageerror)/.test(l)), []);
  } finally {
    await g.close();
    await browser.close();
  }
});

// A copy of the page folder's files as build `id`: each of the page, Qt's
// loader, the game's script and its WebAssembly carries the id, so that
// the page can tell which build each came from; the service worker made
// anew for it (and no compressed forms, which would be the old files').
function buildCopy(root, id) {
  const dir = join(root, id);
  for (const f of readdirSync(pageDir)) {
    if (['licences', 'source', 'relink'].includes(f) || /\.(gz|br)$/.test(f)) continue;
    cpSync(join(pageDir, f), join(dir, f), { recursive: true });
  }
  const html = join(dir, 'index.html');
  writeFileSync(html, readFileSync(html, 'utf8').replace('<head>', `<head>\n<meta name="zintar-test-build" content="${id}">`));
  for (const f of ['qtloader.js', 'zintar.js'])
    appendFileSync(join(dir, f), `\n;(globalThis.zintarTestBuilds ??= {})[${JSON.stringify(f)}] = ${JSON.stringify(id)};\n`);
  // A custom section at the end of a module is valid WebAssembly.
  const name = Buffer.from('zintar-test-build'), payload = Buffer.from(id);
  const content = Buffer.concat([Buffer.from([name.length]), name, payload]);
  appendFileSync(join(dir, 'zintar.wasm'), Buffer.concat([Buffer.from([0, content.length]), content]));
  const build = execFileSync('node', [MAKE_OFFLINE, dir, '--uncompressed'], { encoding: 'utf8' }).trim();
  return { dir, build };
}

// Notes the build of the WebAssembly module the page instantiates.
function watchModule() {
  const note = (result) => {
    const module = result?.module ?? (result instanceof WebAssembly.Module ? result : null);
    if (!module) return;
    const [section] = WebAssembly.Module.customSections(module, 'zintar-test-build');
    window.zintarTestWasm = section ? new TextDecoder().decode(section) : 'none';
  };
  for (const name of ['compileStreaming', 'compile', 'instantiateStreaming', 'instantiate']) {
    const original = WebAssembly[name];
    WebAssembly[name] = async function (...args) {
      const result = await original.apply(this, args);
      note(result);
      return result;
    };
  }
}

const builds = (g) => g.page.evaluate(() => ({
  page: document.querySelector('meta[name="zintar-test-build"]')?.content,
  loader: globalThis.zintarTestBuilds?.['qtloader.js'],
  game: globalThis.zintarTestBuilds?.['zintar.js'],
  wasm: window.zintarTestWasm,
}));

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

test('a newly served build replaces the cached one whole at the next visit', async () => {
  const root = mkdtempSync(join(tmpdir(), 'zintar-builds-'));
  const browser = await launchChromium();
  try {
    const a = buildCopy(root, 'A'), b = buildCopy(root, 'B');
    assert.notEqual(a.build, b.build);
    const server = await serve(a.dir, {}, { base: BASE, cache: true });
    const g = await openTab(browser, server);
    try {
      await g.page.addInitScript(watchModule);
      await g.load(() => g.page.goto(server.url));
      assert.deepEqual(await builds(g), { page: 'A', loader: 'A', game: 'A', wasm: 'A' });
      assert.deepEqual(await keptForOffline(g), [`zintar ${server.url} ${a.build}`]);
      // Once more from the cache, the host still serving A: nothing new.
      await g.reload();
      assert.deepEqual(await builds(g), { page: 'A', loader: 'A', game: 'A', wasm: 'A' });

      server.setFolder(b.dir);
      await g.page.goto(server.url);
      // The page of A finds B, waits for its worker to hold it and loads
      // again: B's page, then its game.
      await waitFor('the game of build B to show its canvas', () => g.page.evaluate(
        () => document.querySelector('meta[name="zintar-test-build"]')?.content === 'B' && !!window.zintar?.canvasShown,
      ).catch(() => false), { timeout: 120_000, every: 250 });
      assert.deepEqual(await builds(g), { page: 'B', loader: 'B', game: 'B', wasm: 'B' });
      // A's cache is gone, and B's holds B's files and no others.
      assert.deepEqual(await keptForOffline(g), [`zintar ${server.url} ${b.build}`]);
      const kept = await g.page.evaluate(async () => {
        const cache = await caches.open((await caches.keys())[0]);
        const out = {};
        for (const request of await cache.keys()) {
          const bytes = new Uint8Array(await (await cache.match(request)).arrayBuffer());
          out[new URL(request.url).pathname] = Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)))
            .map((x) => x.toString(16).padStart(2, '0')).join('');
        }
        return out;
      });
      for (const [path, sum] of Object.entries(kept))
        assert.equal(sum, sha256(readFileSync(join(b.dir, path.slice(BASE.length)))), `${path} in the cache is not B's`);
      assert.ok(Object.keys(kept).some((p) => p.endsWith('/zintar.wasm')));
      await playAHit(g);
      assert.deepEqual(g.console.filter((l) => /^(error|pageerror)/.test(l)), []);
    } finally {
      await g.close();
    }
  } finally {
    await browser.close();
    rmSync(root, { recursive: true, force: true });
  }
});
