// What a page says that fails a browser test is heard in every engine: an
// uncaught exception, an unhandled promise rejection, a console error;
// while a rejection or an exception the page takes itself (prevents its
// default), and a plain console line, fail nothing. Each case is a small
// page of its own, served as the game's page is.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

import { PROBLEM, VIEWPORT, launchBrowser, probe, waitFor } from './lib/game.mjs';
import { serve } from './lib/server.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

// Each page's script, and the lines that fail a test it should give
// (type and text), in any order.
const CASES = [
  { name: 'an exception thrown in a timer', script: "setTimeout(() => { throw new Error('thrown late'); });",
    problems: [['pageerror', /thrown late/]] },
  { name: 'a rejection no one takes', script: "Promise.reject(new Error('refused'));",
    problems: [['unhandledrejection', /refused/]] },
  { name: 'a console error', script: "console.error('said wrong');", problems: [['error', /said wrong/]] },
  {
    name: 'a rejection and an exception the page takes, and a console line',
    script: `window.addEventListener('unhandledrejection', (e) => { if (e.reason === 'taken') e.preventDefault(); });
      window.addEventListener('error', (e) => { if (e.error === 'taken') e.preventDefault(); });
      Promise.reject('taken');
      setTimeout(() => { throw 'taken'; });
      console.log('all is well');`,
    problems: [],
  },
];

for (const { name, script, problems } of CASES) {
  test(`${name}: ${problems.length ? 'fails' : 'fails nothing'}`, { timeout: 120_000 }, async () => {
    const lines = [];
    const tab = await browser.newTab({ viewport: VIEWPORT, onMessage: (l) => lines.push(l) });
    const html = `<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head>`
      + `<body><script>${script}\nsetTimeout(() => { window.caseDone = true; }, 300);</script></body></html>`;
    const server = await serve(dirname(fileURLToPath(import.meta.url)), { '/': Buffer.from(html) },
      { head: probe({ console: !tab.nativeConsole }) });
    try {
      await tab.goto(server.url);
      await waitFor('the page to run its script', () => tab.evaluate(() => window.caseDone === true));
      // A line may reach the driver a little after the page went on.
      for (const end = Date.now() + 1500; Date.now() < end;) {
        await tab.collect();
        await new Promise((r) => setTimeout(r, 100));
      }
      const seen = lines.filter((l) => PROBLEM.test(l));
      for (const [type, text] of problems)
        assert.ok(seen.some((l) => l.startsWith(`${type}: `) && text.test(l)), `no ${type} ${text} among ${JSON.stringify(lines)}`);
      // (An engine may report one fault on two channels: its driver's and the page's own events.)
      if (!problems.length) assert.deepEqual(seen, [], 'nothing that fails a test');
      if (!problems.length) assert.ok(lines.some((l) => /^log: all is well$/.test(l)), `the console line was heard: ${JSON.stringify(lines)}`);
    } finally {
      await tab.close();
      await server.close();
    }
  });
}
