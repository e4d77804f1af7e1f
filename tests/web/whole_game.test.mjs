// A whole game in the browser, played by clicking the targets found on
// screenshots, to the statistics window "Statistica" that opens over the
// main window when the game ends, with five tabs that each show something
// different.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { GamePage, launchBrowser } from './lib/game.mjs';
import { blueTarget, labelPixels } from './lib/look.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

const GAME_MS = 165604 - 500;  // a whole game, from the start to target 8's retirement
const TABS = ['main', 'action-sec', 'Capturing', 'Reaction', 'Help'];
// A whole game offers 288 appearances; a player who clicks what he sees
// catches many. Each look at the screen costs a screenshot and a scan, slow
// on a loaded machine: a floor that still tells clicks that land from
// clicks that do not.
const MIN_SCORE_CHANGES = 20;

test('a whole game ends in the statistics window over the main window, with five different tabs',
  { timeout: 600_000 }, async () => {
    const g = await GamePage.open(browser, { settings: null });
    try {
      const { ox, oy } = await g.closeCredits();
      let last = labelPixels(await g.clientShot(), ox, oy);
      await g.startGame();
      const started = Date.now();
      let clicks = 0, changes = 0;
      while (Date.now() - started < GAME_MS - 3000) {
        const pic = await g.clientShot();
        const label = labelPixels(pic, ox, oy);
        if (label !== last) {
          changes += 1;
          last = label;
        }
        const target = blueTarget(pic, ox, oy);
        if (target) {
          await g.click(target[0], target[1]);
          clicks += 1;
        }
        await new Promise((r) => setTimeout(r, 200));
      }
      console.log(`clicked ${clicks} targets; the score label changed ${changes} times`);
      assert.ok(changes >= MIN_SCORE_CHANGES, `only ${changes} of ${clicks} clicks changed the score label`);

      const stats = await g.statisticsWindow({ timeout: 120_000 });
      const seen = [];
      for (const [i, name] of TABS.entries()) {
        if (i) await g.click(...stats.tabs[i]);
        const page = await g.waitFor(`tab ${name} to show what no earlier tab showed`, async () => {
          const a = (await g.shot(stats.page)).data;
          const b = (await g.shot(stats.page)).data;
          return a.equals(b) && !seen.some((s) => s.equals(b)) ? b : null;
        });
        seen.push(page);
        await g.saveShot(`web-statistics-${i + 1}-${name}`, stats.box);
      }
    } finally {
      await g.close();
    }
  });
