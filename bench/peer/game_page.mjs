// The game's page in Debian's headless Chromium, measured as the timing
// bench measures the desktop game, and written to a JSON document:
//
//   node game_page.mjs OUT.json PAGE_DIR [LOADS] [CLICKS]
//
// - download: the files a player's browser fetches (the page folder's top
//   level), raw and gzipped at level 9, in bytes;
// - load: for each of LOADS fresh loads (a new browser context each), from
//   the navigation's start to the page's canvas shown and to the first
//   frame the game's compositor draws on it (its first WebGL draw call),
//   in ms;
// - handler: for each of CLICKS clicks on the main window's background (a
//   miss, with the miss sound's switch on), from the mouse button's
//   release (the pointerup event's time stamp) to the sound's start in the
//   click handler (window.zintar.onSound), in ms on the page's clock;
// - sound: for each of those clicks, from the sound's start to its first
//   sample in the audio graph (a script processor on the master gain finds
//   where the output leaves silence), in seconds on the audio context's
//   clock, and the context's stated base and output latencies. A silent
//   lead-in of the sound file itself counts into it;
// - ticks: one whole game started and left alone (every sound switch on),
//   as the desktop bench's idle game: every tick of the eight targets'
//   timers ("size", "size2" … "size8") as [target, interval, ms since the
//   start click], noted by the game just before each tick's handler
//   (window.zintar.onTick). The bench's web peer runs the same eight-timer
//   schedule on the browser's own timer: the floor these are set against.
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

// The browser tests' own tools: their server, their browser, their player.
import { launchChromium } from '../../tests/web/lib/engines.mjs';
import { GamePage } from '../../tests/web/lib/game.mjs';
import { serve } from '../../tests/web/lib/server.mjs';
import { watchDraws } from './draws.mjs';

const [out, pageDir, loadsText, clicksText] = process.argv.slice(2);
if (!out || !pageDir) {
  console.error('usage: node game_page.mjs OUT.json PAGE_DIR [LOADS] [CLICKS]');
  process.exit(2);
}
const loads = Number(loadsText ?? 5);
// A whole game, from the start click to target 8's retirement, and a little
// more for the last ticks.
const GAME_MS = 165604 - 500 + 2000;
const clicks = Number(clicksText ?? 40);
const VIEWPORT = { width: 1024, height: 768 };

function download(dir) {
  // The compressed forms beside the files are what a host sends in their
  // place, not more to fetch.
  const files = readdirSync(dir).filter((f) => statSync(join(dir, f)).isFile() && !/\.(gz|br)$/.test(f));
  const each = files.map((f) => {
    const bytes = readFileSync(join(dir, f));
    return { file: f, raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
  });
  return { files: each, raw: each.reduce((s, f) => s + f.raw, 0), gzip: each.reduce((s, f) => s + f.gzip, 0) };
}



const browser = await launchChromium();
const server = await serve(pageDir);
const result = {
  kind: 'web-game', browser: browser.version(), download: download(pageDir), load: [], handler: [], sound: [],
  ticks: [],
};
const say = (what) => console.error(`game_page: ${what} (${new Date().toISOString().slice(11, 19)})`);
try {
  for (let i = 0; i < loads; i++) {
    say(`load ${i + 1} of ${loads}`);
    const context = await browser.playwright.newContext({ viewport: VIEWPORT });
    const page = await context.newPage();
    await page.addInitScript(watchDraws);
    await page.goto(server.url);
    await page.waitForFunction(() => window.zintar?.canvasShown && window.zintarDraws.length > 0, null,
      { timeout: 120_000, polling: 20 });
    result.load.push(await page.evaluate(() => ({
      loadStarted: window.zintar.loadStarted,
      canvasShown: window.zintar.canvasShown,
      firstDraw: window.zintarDraws[0],
    })));
    await context.close();
  }

  // The ticks of one whole game, no clicks after the start click.
  say('one whole game, its ticks');
  const game = await GamePage.open(browser, {
    pageDir,
    settings: 'SoundFon=1\nSoundCaptured=1\nSoundMiss=1\nSoundReward=1\nBendForm=0\n',
  });
  try {
    await game.closeCredits();
    await game.page.evaluate(() => {
      const ticks = window.zintarTicks = [];
      window.zintar.onTick = (name, interval, time) => {
        const m = /^size(\d?)$/.exec(name);
        if (m) ticks.push([m[1] ? Number(m[1]) : 1, interval, time]);
      };
      window.addEventListener('pointerdown', (e) => { window.zintarStart ??= e.timeStamp; }, { capture: true });
    });
    await game.startGame();
    // Waits without waking the page more than every few seconds.
    const started = Date.now();
    while (Date.now() - started < GAME_MS) await new Promise((r) => setTimeout(r, 5000));
    const { ticks, start } = await game.page.evaluate(() => ({ ticks: window.zintarTicks, start: window.zintarStart }));
    result.ticks = ticks.map(([k, iv, t]) => [k, iv, t - start]);
    if (result.ticks.length === 0) throw new Error(`no tick of a target's timer in ${GAME_MS} ms of a game`);
  } finally {
    await game.close();
  }

  say(`${clicks} clicks`);
  // The clicks: the miss sound's switch on, so that every click on the
  // field's background asks for a sound in its handler.
  const g = await GamePage.open(browser, {
    pageDir,
    settings: 'SoundFon=0\nSoundCaptured=1\nSoundMiss=1\nSoundReward=0\nBendForm=0\n',
  });
  try {
    await g.page.waitForFunction(() => !!window.zintar?.audio, null, { timeout: 60_000 });
    // The onsets in the master's output: each moment, on the context's
    // clock, where the signal leaves a silence of at least 0.1 s, found by a
    // script processor on the master gain (its output muted) from each
    // block's playback time. (An AudioWorklet there takes the page down in
    // this headless Chromium.)
    await g.page.evaluate(() => {
      const audio = window.zintar.audio;
      const bench = window.zintarBench = { starts: [], onsets: [], releases: [] };
      const listener = audio.ctx.createScriptProcessor(256, 2, 1);
      const mute = audio.ctx.createGain();
      mute.gain.value = 0;
      audio.master.connect(listener);
      listener.connect(mute);
      mute.connect(audio.ctx.destination);
      const rate = audio.ctx.sampleRate;
      let quiet = rate;
      listener.onaudioprocess = (e) => {
        const channels = [];
        for (let c = 0; c < e.inputBuffer.numberOfChannels; c++) channels.push(e.inputBuffer.getChannelData(c));
        for (let i = 0; i < e.inputBuffer.length; i++) {
          let loud = false;
          for (const data of channels) if (Math.abs(data[i]) > 1e-4) loud = true;
          if (!loud) {
            quiet += 1;
            continue;
          }
          if (quiet >= rate / 10) bench.onsets.push(e.playbackTime + i / rate);
          quiet = 0;
        }
      };
      window.zintarBenchTap = { listener, mute };
      window.addEventListener('pointerup', (e) => bench.releases.push(e.timeStamp), { capture: true });
      window.zintar.onSound = (index, time) => bench.starts.push({ at: performance.now(), time });
    });
    // The Ok click is the player's first gesture: the audio context runs from then on.
    const { ox, oy } = await g.closeCredits();
    await g.page.evaluate(() => {
      const b = window.zintarBench;
      b.starts.length = b.onsets.length = b.releases.length = 0;
    });
    for (let i = 0; i < clicks; i++) {
      // The field's right side, where nothing lies but the background.
      await g.click(ox + 600, oy + 150 + (i % 10) * 10);
      // Long enough for the miss sound to end: each click's sound starts from silence.
      await new Promise((r) => setTimeout(r, 1500));
    }
    const b = await g.page.evaluate(() => window.zintarBench);
    const latency = await g.page.evaluate(() => ({
      base: window.zintar.audio.ctx.baseLatency, output: window.zintar.audio.ctx.outputLatency ?? null,
      rate: window.zintar.audio.ctx.sampleRate,
    }));
    if (b.releases.length !== clicks || b.starts.length !== clicks)
      throw new Error(`${clicks} clicks gave ${b.releases.length} releases and ${b.starts.length} sounds started`);
    result.handler = b.releases.map((t, i) => b.starts[i].at - t);
    // Each start's first sample: the first onset at or after it (a start
    // falls inside the render quantum that plays it, so a little slack).
    result.sound = b.starts.map((s) => {
      const onset = b.onsets.find((t) => t >= s.time - 0.003);
      if (onset === undefined) throw new Error(`no onset in the audio graph after the sound started at ${s.time} s`);
      return onset - s.time;
    });
    result.latency = latency;
  } finally {
    await g.close();
  }
} finally {
  await server.close();
  await browser.close();
}
writeFileSync(out, JSON.stringify(result) + '\n');
const median = (v) => [...v].sort((a, b) => a - b)[Math.max(0, Math.ceil(v.length / 2) - 1)];
const p99 = (v) => [...v].sort((a, b) => a - b)[Math.max(0, Math.ceil(0.99 * v.length) - 1)];
console.log(`download: ${result.download.raw} bytes, ${result.download.gzip} gzipped`);
console.log(`load to canvas shown: median ${median(result.load.map((l) => l.canvasShown)).toFixed(0)} ms; ` +
  `to first frame: median ${median(result.load.map((l) => l.firstDraw)).toFixed(0)} ms`);
console.log(`ticks of the targets' timers in one game: ${result.ticks.length}`);
console.log(`release to handler: median ${median(result.handler).toFixed(2)} ms, p99 ${p99(result.handler).toFixed(2)} ms`);
console.log(`sound start to first sample: median ${(1000 * median(result.sound)).toFixed(2)} ms, p99 ` +
  `${(1000 * p99(result.sound)).toFixed(2)} ms; base latency ${(1000 * result.latency.base).toFixed(1)} ms, ` +
  `output latency ${result.latency.output === null ? '–' : (1000 * result.latency.output).toFixed(1) + ' ms'}`);
