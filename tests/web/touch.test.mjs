// The game's page on phones, held either way, played with fingers (and on
// desktop windows small and large, with the mouse): the whole main window
// in view at the scale the screen allows, drawn at the device's pixels; taps as clicks on the credits' Ok, the menu, the start
// picture and the targets; every tap counted, after a drag, beside a
// resting finger and in quick succession; the game kept through a turn of
// the device.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { MAIN_PLACE, dropDown } from './lib/game.mjs';
import { TouchPage, launchPhoneBrowser } from './lib/touch.mjs';
import { CREDITS, blueTarget, isBlack, labelPixels, okPictureProblem } from './lib/look.mjs';

let browser;
before(async () => {
  browser = await launchPhoneBrowser();
});
after(async () => {
  await browser?.close();
});

// What is wrong with the view of the main window's outer box [x, y, w, h]
// (screen pixels): it must lie whole in the viewport, at the largest scale
// up to 1 that lets it (to the 32nd of a device pixel per screen pixel the
// view keeps), one canvas pixel to each device pixel, and the page neither
// scrolled nor zoomed. Null when nothing is. Where the design place fits
// at the design's size, the view must be the screen unscaled from 0,0.
function viewProblem(v, [x, y, w, h]) {
  const fit = Math.min(1, v.vw / w, v.vh / h);
  if (v.scale > fit + 1e-9 || v.scale < fit - 1 / (32 * v.dpr) - 0.005)
    return `scale ${v.scale}, where ${fit} fits the box ${w}x${h} into ${v.vw}x${v.vh}`;
  const [l, t] = [v.left + x * v.scale, v.top + y * v.scale];
  const [r, b] = [v.left + (x + w) * v.scale, v.top + (y + h) * v.scale];
  if (l < -0.5 || t < -0.5 || r > v.vw + 0.5 || b > v.vh + 0.5)
    return `the main window lies at ${l},${t} to ${r},${b} of a ${v.vw}x${v.vh} viewport`;
  // Below one device pixel per screen pixel the canvas keeps one pixel per screen pixel.
  const ratio = Math.max(1, v.scale * v.dpr);
  if (Math.abs(v.ratio - ratio) > 1e-9) return `ratio ${v.ratio} for scale ${v.scale} at ${v.dpr} device pixels`;
  const device = [Math.round(v.width * ratio), Math.round(v.height * ratio)];
  if (v.canvasWidth !== device[0] || v.canvasHeight !== device[1])
    return `the canvas has ${v.canvasWidth}x${v.canvasHeight} pixels over ${device.join('x')} of the device`;
  if (x + w <= v.vw && y + h <= v.vh && (v.scale !== 1 || v.left !== 0 || v.top !== 0))
    return `the main window fits at its place, yet the view is scaled ${v.scale} from ${v.left},${v.top}`;
  if (v.scrollX || v.scrollY || v.zoom !== 1) return `the page is scrolled to ${v.scrollX},${v.scrollY} or zoomed ${v.zoom}`;
  return null;
}

// The main window as seen on the screen is the box the view fits (to the
// pixel or two that reading a screen at under two device pixels per screen
// pixel leaves), and the view is right for it.
async function assertInView(g) {
  const v = await g.view();
  const box = await g.mainBox();
  assert.ok(box.every((n, i) => Math.abs(n - v.box[i]) <= 2), `the view fits ${v.box}, the main window seen is ${box}`);
  assert.equal(viewProblem(v, box), null, `on ${g.screen}`);
  return v;
}

// Whether the start picture (160 x 55 at 240, 225) shows: most of its rim
// is drawn, more than a target over it could cover.
async function startShown(g) {
  const { ox, oy } = await g.mainWindow();
  const pic = await g.shot([ox + 240, oy + 225, 160, 55]);
  let rim = 0, drawn = 0;
  for (let y = 0; y < 55; y++)
    for (let x = 0; x < 160; x++) {
      if (x > 2 && x < 157 && y > 2 && y < 52) continue;
      rim++;
      if (!isBlack(pic.rgb(ox + 240 + x, oy + 225 + y))) drawn++;
    }
  return drawn > rim * 0.7;
}

// How many sounds the game has started so far (window.zintar.onSound).
async function soundsStarted(g) {
  return g.page.evaluate(() => window.zintarSounds?.length ?? 0);
}

async function countSounds(g) {
  await g.page.evaluate(() => {
    window.zintarSounds = [];
    const before = window.zintar.onSound;
    window.zintar.onSound = (index, time) => {
      window.zintarSounds.push(index);
      if (before) before(index, time);
    };
  });
}

const SCREENS = [
  { screen: 'phone-portrait', shots: 'web-phone-portrait' },
  { screen: 'phone-landscape', shots: 'web-phone-landscape' },
  { screen: 'small-phone' },
  { screen: 'small-phone-landscape' },
  { screen: 'tablet', shots: 'web-tablet' },
  { screen: 'small-window' },
  { screen: 'large-monitor' },
];

for (const { screen, shots } of SCREENS) {
  test(`on a ${screen}: the whole game in view, sharp; taps (or clicks) close the credits, open the statistics window from the menu, start a game and hit a target`,
    { timeout: 300_000 }, async () => {
      const g = await TouchPage.open(browser, { screen, settings: null });
      try {
        await g.mainWindow();
        await assertInView(g);
        const audioBefore = await g.page.evaluate(() => window.zintar.audio?.ctx.state);
        if (shots) {
          const [mx, my, mw, mh] = await g.mainBox();
          const lx = mx + Math.trunc((mw - CREDITS.w) / 2), ly = my + Math.trunc((mh - CREDITS.h) / 2);
          await g.waitShot('the credits window\'s Ok picture', (p) => okPictureProblem(p, lx, ly));
          await g.saveShot(`${shots}-credits`);
        }
        const { ox, oy } = await g.closeCredits();
        // The sound runs after the first tap. (The headless browser counts
        // the page as used by the player from its load on, so the audio
        // may run before the tap already.)
        const audioAfter = await g.waitFor('the page\'s audio to run after the first tap',
          () => g.page.evaluate(() => window.zintar.audio?.ctx.state === 'running' && 'running'));
        console.log(`${screen}: audio ${audioBefore} before the first tap, ${audioAfter} after`);

        // "статистика" (the fourth menu), "окно статистики": the statistics window over the main window.
        await g.chooseMenuItem(3, 0);
        const stats = await g.statisticsWindow({ figure: false });
        if (shots) await g.saveShot(`${shots}-statistics`);
        await g.closeStatistics(stats);

        const zero = labelPixels(await g.clientShot(), ox, oy);
        await g.startGame();
        await g.waitFor('the start picture to go', async () => !(await startShown(g)));
        const scored = labelPixels(await g.hitATarget(zero), ox, oy);
        if (shots) {
          await g.waitShot('a target in play beside the score', (p) =>
            blueTarget(p, ox, oy) && labelPixels(p, ox, oy) === scored ? null : 'no target, or another score');
          await g.saveShot(`${shots}-game`);
        }
        await assertInView(g);
      } finally {
        await g.close();
      }
    });
}

// Where the screen's pixels are smaller than the device's, as in a small
// window of a desktop at one device pixel per CSS pixel, no screenshot
// reads the game's pixels: the view alone is checked.
test('in a small desktop window at one device pixel per CSS pixel: the whole main window in view',
  { timeout: 120_000 }, async () => {
    const g = await TouchPage.open(browser, { screen: 'small-window-1x', settings: null });
    try {
      const v = await g.view();
      assert.ok(v.scale < 1 && v.ratio === 1, `scale ${v.scale}, ratio ${v.ratio}`);
      assert.equal(viewProblem(v, v.box), null);
    } finally {
      await g.close();
    }
  });

test('on a phone every tap counts: after a drag, beside a resting finger, and five in quick succession; a tap on the title bar reaches the menu bar; the about window opens from the menu and closes at a tap on its picture',
  { timeout: 300_000 }, async () => {
    const g = await TouchPage.open(browser, { screen: 'phone-portrait', settings: null });
    try {
      const { ox, oy } = await g.closeCredits();
      // "Звуки" (the third menu), "промахов": every miss sounds, so that
      // each tap on the bare field is heard.
      await g.chooseMenuItem(2, 2);
      await countSounds(g);
      const field = [ox + 320, oy + 150];
      const heard = (n, what) => g.waitFor(`${n} miss sounds (${what})`, async () => (await soundsStarted(g)) >= n,
        { timeout: 10_000, state: () => soundsStarted(g) });

      // A drag across the bare field is one click there (pressed and let go
      // on it); the tap after it is another.
      await g.drag(field, [ox + 420, oy + 250]);
      await heard(1, 'the drag');
      await g.tap(...field);
      await heard(2, 'the tap after the drag');
      const v = await g.view();
      assert.equal(viewProblem(v, await g.mainBox()), null, 'the drag moved the page');

      // One finger rests on the bottom-right corner piece (no click there)
      // while a second one taps the field; both lift together (the
      // browser's developer protocol lifts no finger alone). Twice.
      for (let i = 0; i < 2; i++) {
        const resting = await g.fingerAt(ox + 610, oy + 500);
        await g.touch('touchStart', [resting]);
        await g.touch('touchStart', [resting, await g.fingerAt(field[0] - 40 * i, field[1])]);
        await g.touch('touchEnd', []);
        await heard(3 + i, `the second finger's tap ${i + 1}`);
      }

      // Five taps at one place, 80 ms apart: five clicks, none taken for a double-click.
      const before = await soundsStarted(g);
      for (let i = 0; i < 5; i++) {
        await g.tap(...field);
        await new Promise((r) => setTimeout(r, 80));
      }
      await heard(before + 5, 'five quick taps');
      assert.equal(await soundsStarted(g), before + 5);

      // A tap on the title bar right above "Вид" opens its menu: the menu
      // bar is a sliver under a finger, and the title bar lends it reach.
      const vid = (await g.menuBarItems())[1];
      await g.tap((vid.x0 + vid.x1) >> 1, (MAIN_PLACE[1] + oy - 19) >> 1);
      await g.waitShot('the menu "Вид" opened by a tap above it', (p) => (dropDown(p, vid.x0, oy) ? null : 'no drop-down'));
      await g.closeMenu();
      await g.waitShot('the menu "Вид" closed', (p) => (dropDown(p, vid.x0, oy) ? 'the drop-down is still there' : null));

      // "?" (the fifth menu), "о нас": the about window at its offset from
      // the main window; a tap on its picture of the cat closes it.
      await g.chooseMenuItem(4, 0);
      const [mx, my] = (await g.view()).box;
      const cat = [mx + 170 + 10, my + 200 + 10, 50, 90];  // the left of the picture, clear of the start picture
      const white = async () => {
        const pic = await g.shot(cat);
        let n = 0;
        for (let y = cat[1]; y < cat[1] + cat[3]; y++)
          for (let x = cat[0]; x < cat[0] + cat[2]; x++) if (pic.rgb(x, y).every((c) => c >= 200)) n++;
        return n;
      };
      await g.waitFor('the about window\'s picture', async () => (await white()) > 1000, { state: white });
      await g.tap(mx + 170 + 30, my + 200 + 50);
      await g.waitFor('the about window to close', async () => (await white()) < 50, { state: white });

      // A tap on a control starts the game after all of this.
      await g.startGame();
      await g.waitFor('the start picture to go', async () => !(await startShown(g)));
      // How long each release took: from the browser's event time to the
      // page's listener, and from there until the game had handled it.
      const median = (xs) => xs.sort((a, b) => a - b)[xs.length >> 1].toFixed(2);
      const taps = await g.taps();
      console.log(`over ${taps.length} releases: event to listener median ${median(taps.map((t) => t.seen - t.start))} ms, ` +
        `listener to handled median ${median(taps.map((t) => t.handled - t.seen))} ms`);
    } finally {
      await g.close();
    }
  });

test('a phone turned during a game fits the game again and the game goes on', { timeout: 300_000 }, async () => {
  const g = await TouchPage.open(browser, { screen: 'phone-portrait', settings: null });
  try {
    const { ox, oy } = await g.closeCredits();
    const zero = labelPixels(await g.clientShot(), ox, oy);
    await g.startGame();
    const hit = await g.hitATarget(zero);
    const scored = labelPixels(hit, ox, oy);
    // Turned: the whole game in view again, still under way (the start
    // picture away, targets coming and going).
    await g.turn('phone-landscape');
    await assertInView(g);
    assert.equal(await startShown(g), false, 'the start picture shows again after the turn');
    await g.waitShot('a target in play after the turn', (p) => (blueTarget(p, ox, oy) ? null : 'no target'));
    // Turned back: the same score as before, drawn as before.
    await g.turn('phone-portrait');
    await assertInView(g);
    await g.waitShot('the score as before the turns', (p) => (labelPixels(p, ox, oy) === scored ? null : 'another score'));
    assert.equal(await startShown(g), false, 'the start picture shows again after the turn back');
    // And once more: a tap on a target still scores.
    await g.turn('phone-landscape');
    await g.hitATarget(labelPixels(await g.clientShot(), ox, oy));
  } finally {
    await g.close();
  }
});
