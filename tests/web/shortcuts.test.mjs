// The menu's shortcuts in the browser: each acts once on its key, and the
// page keeps the browser from acting on it too (its keydown event arrives
// at the window with its default prevented).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { GamePage, launchBrowser, MAIN_PLACE, findClientArea } from './lib/game.mjs';
import { blueTarget, frameProblem } from './lib/look.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

// The about window's cat picture, 81 x 97 at 8, 8 of the window, which
// stands at the main window's outer corner + 170, + 200: white around a
// grey cat, drawn a little translucent.
function aboutProblem(pic) {
  const [ax, ay] = [MAIN_PLACE[0] + 170, MAIN_PLACE[1] + 200];
  let light = 0;
  for (let y = ay + 8; y < ay + 105; y++) for (let x = ax + 8; x < ax + 89; x++) if (Math.min(...pic.rgb(x, y)) >= 150) light++;
  return light >= 2000 ? null : `only ${light} light pixels where the about window's cat picture should be`;
}

test('every shortcut of the menu acts once, and the browser does not act on it too', { timeout: 300_000 }, async () => {
  const g = await GamePage.open(browser, { settings: null });
  try {
    const { ox, oy } = await g.closeCredits();
    await g.page.evaluate(() => {
      window.zintarKeys = [];
      window.addEventListener('keydown', (e) => window.zintarKeys.push(
        { key: e.key, ctrl: e.ctrlKey, prevented: e.defaultPrevented }));
    });
    const at = (dx, dy) => (pic) => {
      const found = findClientArea(pic);
      return found && found.ox === ox + dx && found.oy === oy + dy ? null
        : `the client area is at ${found ? `${found.ox},${found.oy}` : 'no place found'}, not ${ox + dx},${oy + dy}`;
    };

    // Ctrl+M: the menu bar goes, 19 pixels less; again: back.
    await g.page.keyboard.press('Control+m');
    await g.waitShot('Ctrl+M to hide the menu bar', at(0, -19));
    await g.page.keyboard.press('Control+m');
    await g.waitShot('Ctrl+M to show the menu bar', at(0, 0));

    // Ctrl+N: no frame, no title bar; again: both back.
    await g.page.keyboard.press('Control+n');
    await g.waitShot('Ctrl+N to take the frame and title bar away', (pic) => {
      const found = findClientArea(pic);
      return found && found.ox === MAIN_PLACE[0] && found.oy === MAIN_PLACE[1] + 19 ? null
        : `the client area is at ${found ? `${found.ox},${found.oy}` : 'no place found'}`;
    });
    await g.page.keyboard.press('Control+n');
    await g.waitShot('Ctrl+N to bring the frame and title bar back', at(0, 0));

    // F1: the about window; Ctrl+M while it is shown does nothing.
    await g.page.keyboard.press('F1');
    await g.waitShot('F1 to show the about window', aboutProblem);
    await g.page.keyboard.press('Control+m');
    await g.click(MAIN_PLACE[0] + 170 + 40, MAIN_PLACE[1] + 200 + 50);
    await g.waitShot('the about window to go', (pic) => aboutProblem(pic) ? null : 'the about window is still shown');
    assert.equal(frameProblem(await g.shot(), ox, oy), null, 'the main window kept its menu bar');

    // Ctrl+S: the statistics window over the main window.
    await g.page.keyboard.press('Control+s');
    const stats = await g.statisticsWindow({ figure: false });
    await g.closeStatistics(stats);

    // Ctrl+G: a game starts, its first target grows in the field.
    assert.equal(blueTarget(await g.clientShot(), ox, oy), null, 'no target before the game');
    await g.page.keyboard.press('Control+g');
    await g.waitFor('Ctrl+G to start a game', async () => blueTarget(await g.clientShot(), ox, oy));

    // Ctrl+B flips "прозрачность", which the game stores as its run ends; Ctrl+X ends it.
    await g.page.keyboard.press('Control+b');
    await g.page.keyboard.press('Control+x');
    await g.waitFor('Ctrl+X to end the run', () => g.page.evaluate(() => window.zintar.ended === true));
    assert.match(await g.settingsText() ?? '', /^BendForm=1$/m, 'Ctrl+B flipped "прозрачность" once');

    // Every key reached the page; each that acted came with its default
    // prevented. (Ctrl+M while the about window was shown acted on nothing.)
    const keys = (await g.page.evaluate(() => window.zintarKeys)).filter((k) => k.key !== 'Control')
      .map((k) => ({ chord: `${k.ctrl ? 'Ctrl+' : ''}${k.key.toUpperCase()}`, prevented: k.prevented }));
    assert.deepEqual(keys.map((k) => k.chord),
      ['Ctrl+M', 'Ctrl+M', 'Ctrl+N', 'Ctrl+N', 'F1', 'Ctrl+M', 'Ctrl+S', 'Ctrl+G', 'Ctrl+B', 'Ctrl+X']);
    const acted = keys.filter((_, i) => i !== 5);
    assert.deepEqual(acted.filter((k) => !k.prevented), [], 'every shortcut that acted kept the browser from acting');
  } finally {
    await g.close();
  }
});
