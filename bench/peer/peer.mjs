// Runs the eight-timer page in Debian's headless Chromium for the given
// number of seconds and writes every tick, as the timing bench does, to a
// JSON document:  node peer.mjs OUT.json SECONDS
import { chromium } from 'playwright-core';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

// The same browser as the game's page is measured in (bench/peer/game_page.mjs).
import { CHROMIUM_ARGS } from '../../tests/web/lib/chromium-args.mjs';

const [out, secondsText] = process.argv.slice(2);
const seconds = Number(secondsText ?? 166);
const profile = mkdtempSync(join(tmpdir(), 'zintar-peer-'));
const page_url = pathToFileURL(join(dirname(fileURLToPath(import.meta.url)), 'schedule.html')).href;

const context = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: CHROMIUM_ARGS,
});
try {
  const page = context.pages()[0] ?? await context.newPage();
  await page.goto(page_url);
  const version = context.browser()?.version() ?? (await page.evaluate(() => navigator.userAgent));
  await page.evaluate((s) => run(s), seconds);
  // Wait without waking the page more than every few seconds.
  while (!(await page.evaluate(() => window.done))) await new Promise((r) => setTimeout(r, 5000));
  const ticks = await page.evaluate(() => window.ticks);
  writeFileSync(out, JSON.stringify({ kind: 'peer', browser: version, seconds, ticks }) + '\n');
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}
