// What the game in a browser says about damaged inputs: garbage in the
// page's storage where the switches are kept, and a sound file that cannot
// be played. It says what the desktop game says, in the same words.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { GamePage, launchBrowser, packedFiles, requirePageDir } from './lib/game.mjs';
import { audioNow, heard, tapAudio } from './lib/audio.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

// Stored switches the game cannot read, and the error box each gives at
// start-up, as on the desktop.
const GARBAGE = [
  {
    name: 'a switch that is no number',
    settings: 'SoundFon=1\nSoundCaptured=loud\nSoundMiss=0\nSoundReward=0\nBendForm=0\n',
    message: "Invalid data type for 'SoundCaptured'",
  },
  {
    name: 'a switch missing from the stored text',
    settings: 'SoundFon=0\nSoundCaptured=1\nSoundReward=0\nBendForm=0\n',
    message: "Failed to get data for 'SoundMiss'",
  },
  {
    name: 'a switch beyond a 32-bit integer',
    settings: 'SoundFon=5\nSoundCaptured=0\nSoundMiss=0\nSoundReward=4294967296\nBendForm=0\n',
    message: "Invalid data type for 'SoundReward'",
  },
];

for (const { name, settings, message } of GARBAGE) {
  test(`${name} in the page's storage gives the error box "${message}"`, { timeout: 240_000 }, async () => {
    const g = await GamePage.open(browser, { settings });
    try {
      const box = await g.errorBox();
      assert.equal(box.message, message);
      await g.closeErrorBox(box);
      // Start-up goes on: the credits window greets the player.
      await g.closeCredits();
    } finally {
      await g.close();
    }
  });
}

// A copy of the page's packed files with the bytes of one sound file
// replaced by text: a file that is there but is no sound.
function withBrokenSound(pageDir, path) {
  const files = packedFiles(pageDir);
  assert.ok(files[path], `zintar.js lists no packed file ${path}; it lists ${Object.keys(files).join(', ')}`);
  const [start, end] = files[path];
  const data = Buffer.from(readFileSync(join(pageDir, 'zintar.data')));
  const garbage = Buffer.from('This is not a sound. '.repeat(Math.ceil((end - start) / 21)));
  garbage.copy(data, start, 0, end - start);
  return data;
}

test('a sound file that cannot be played stays silent, and the console says so as standard error does on the desktop',
  { timeout: 240_000 }, async () => {
    const data = withBrokenSound(requirePageDir(), '/sound/miss.wav');
    // The miss sound's switch on: a click on the background asks for it.
    const g = await GamePage.open(browser, {
      replaced: { '/zintar.data': data },
      settings: 'SoundFon=0\nSoundCaptured=1\nSoundMiss=1\nSoundReward=0\nBendForm=0\n',
    });
    try {
      await tapAudio(g.page);
      const { ox, oy } = await g.closeCredits();
      const line = /^Zintar: the sound file (\S*miss\.wav) cannot be played \((.+)\); that sound stays silent$/;
      const said = () => g.console.map((l) => l.replace(/^\w+: /, '')).filter((t) => line.test(t));
      // A miss: the background of the field, where nothing else lies.
      const asked = await audioNow(g.page);
      await g.click(ox + 620, oy + 200);
      await g.waitFor('the console line about miss.wav', () => said().length > 0, { state: () => g.consoleTail() });
      await new Promise((r) => setTimeout(r, 1000));
      assert.equal(said().length, 1, `said once: ${JSON.stringify(said())}`);
      // The audio context starts on the click; an engine that opens its
      // sound device only then (Firefox, WebKit) may take a while on a busy
      // machine.
      const { loud } = await g.waitFor('the click to let the audio context run', async () => {
        const h = await heard(g.page);
        return h.state === 'running' ? h : null;
      }, { state: async () => (await heard(g.page)).state });
      assert.deepEqual(loud.filter((b) => b.end > asked), [], 'nothing sounded after the miss');
    } finally {
      await g.close();
    }
  });
