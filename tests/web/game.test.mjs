// The game's page played in each browser engine as a player plays it: the
// credits window closed with its Ok picture, a game started, targets hit
// with the mouse, a switch set in the menu and kept across a reload, and
// the hit sound heard in the page's audio graph.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { GamePage, launchBrowser } from './lib/game.mjs';
import { blueTarget, frameProblem, labelPixels } from './lib/look.mjs';
import { audioNow, heard, tapAudio } from './lib/audio.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

// The stored switches as a map, from the page's storage text.
function switches(text) {
  const map = {};
  for (const line of (text ?? '').split('\n')) {
    const m = /^\s*(\w+)\s*=\s*(.*?)\s*$/.exec(line);
    if (m) map[m[1]] = m[2];
  }
  return map;
}

test('the credits close with their Ok picture, the start picture starts a game, and a click on a target scores',
  { timeout: 300_000 }, async () => {
    const g = await GamePage.open(browser, { settings: null });
    try {
      const { ox, oy } = await g.closeCredits();
      const box = await g.mainBox();
      const zero = labelPixels(await g.clientShot(), ox, oy);
      await g.saveShot('web-start', box);

      await g.startGame();
      const hit = await g.hitATarget(zero);
      assert.equal(frameProblem(hit, ox, oy), null);
      const scored = labelPixels(hit, ox, oy);
      assert.notEqual(scored, '', 'the score label shows green text after the hit');
      // The game goes on: the hit target comes back at its next respawn.
      await g.waitShot('a target in play beside the score', (p) =>
        blueTarget(p, ox, oy) && labelPixels(p, ox, oy) === scored ? null : 'no target, or another score');
      await g.saveShot('web-game', box);
    } finally {
      await g.close();
    }
  });

test('a sound switch set in the menu is kept across a reload; then a hit sounds in the page\'s audio graph and a miss does not',
  { timeout: 300_000 }, async () => {
    const g = await GamePage.open(browser, { settings: null });
    try {
      await g.closeCredits();
      assert.equal(await g.settingsText(), null, 'a first run finds nothing stored');
      // "Звуки" (the third menu), "закликанных" (its second item): the hit sounds.
      const sounds = await g.chooseMenuItem(2, 1);
      assert.equal(sounds.items.length, 4, 'the sound menu holds four switches');
      assert.ok(sounds.items.every((i) => i.mark === sounds.items[0].mark), 'all four switches start off alike');

      // Leaving the page stores the switches; the game starts again from them.
      await g.reload();
      assert.deepEqual(switches(await g.settingsText()),
        { SoundFon: '0', SoundCaptured: '1', SoundMiss: '0', SoundReward: '0', BendForm: '0' });
      await tapAudio(g.page);
      const { ox, oy } = await g.closeCredits();
      const menu = await g.openMenu(2);
      await g.closeMenu();
      const [fon, captured, miss, reward] = menu.items.map((i) => i.mark);
      assert.ok(captured !== fon && fon === miss && miss === reward,
        `only "закликанных" shows a check mark after the reload (inked pixels ${[fon, captured, miss, reward]})`);

      // A miss: the sound of misses is off, so nothing sounds.
      const t0 = await audioNow(g.page);
      await g.click(ox + 620, oy + 200);
      await new Promise((r) => setTimeout(r, 800));
      // The audio context starts on the click; an engine that opens its
      // sound device only then (Firefox, WebKit) may take a while on a busy
      // machine.
      let now = await g.waitFor('the first click on the page to let the audio context run', async () => {
        const h = await heard(g.page);
        return h.state === 'running' ? h : null;
      }, { state: async () => (await heard(g.page)).state });
      assert.deepEqual(now.starts.filter((s) => s.time >= t0), [], 'a miss starts no sound');
      assert.deepEqual(now.loud.filter((b) => b.end > t0), [], 'a miss sounds nothing');

      // A hit: "закликанных" on, "награды" off, so the hit sound plays.
      const t1 = await audioNow(g.page);
      await g.startGame();
      await g.hitATarget(labelPixels(await g.clientShot(), ox, oy));
      now = await g.waitFor('the hit sound in the audio graph', async () => {
        const h = await heard(g.page);
        const start = h.starts.find((s) => s.time >= t1);
        return start && h.now > start.time + 0.3 ? h : null;
      });
      const start = now.starts.find((s) => s.time >= t1);
      assert.ok(start.duration > 0.05, `the clip started lasts ${start.duration} s`);
      const sounded = now.loud.filter((b) => b.end > start.time && b.time < start.time + start.duration + 0.05);
      assert.ok(sounded.length >= 2, `the hit clip sounded in the master's output: ${JSON.stringify(now.loud.slice(-5))}`);
      assert.ok(Math.max(...sounded.map((b) => b.peak)) > 0.01, 'and loud enough to hear');
    } finally {
      await g.close();
    }
  });
