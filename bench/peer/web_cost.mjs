// What a game under way costs the page in Debian's headless Chromium, and
// whether each tick's change reaches the first frame drawn after the tick
// fell due, written to a JSON document:
//
//   node web_cost.mjs OUT.json PAGE_DIR [SECONDS]
//
// One game is started and left alone (every sound switch on) for SECONDS
// (default 72) after the start click:
// - busy: the page's main thread busy, by Chromium's own count of the time
//   its tasks took (Performance.getMetrics, TaskDuration), over the 10 s
//   from 20 to 30 s and from 60 to 70 s into the game, as a share of the
//   wall time between the two readings; and the main thread's CPU time
//   over the same 10 s (ThreadTime), which a busy machine inflates less;
// - ticks: every tick of the eight targets' timers as [target, interval,
//   ms since the start click its handler ran, ms since the start click it
//   was due] (window.zintar.onTick, just before the handler);
// - frames: every animation frame in which the page drew (its first WebGL
//   draw call there), as [the frame's time stamp, the moment the first of
//   its animation-frame callbacks started, the draw, the texture uploads
//   of the draw], ms since the start click.
// A tick is in the first frame drawn after its due time when its handler
// ran before that frame began; or, where the page paints a tick's change at
// once (window.zintar.ticksPaintedAtOnce), before the frame's draw. Qt paints
// a widget's change from an event it posts to itself, run by a zero timeout:
// a handler run inside a frame's callbacks is otherwise painted after that
// frame, in the next one.
import { writeFileSync } from 'node:fs';

import { launchChromium } from '../../tests/web/lib/engines.mjs';
import { GamePage } from '../../tests/web/lib/game.mjs';

const [out, pageDir, secondsText] = process.argv.slice(2);
if (!out || !pageDir) {
  console.error('usage: node web_cost.mjs OUT.json PAGE_DIR [SECONDS]');
  process.exit(2);
}
const seconds = Number(secondsText ?? 72);
const WINDOWS = [[20, 30], [60, 70]].filter(([, to]) => to <= seconds);

// Notes every animation frame's callbacks and the frame's first WebGL draw,
// before the page's own scripts run.
function watchFrames() {
  const frames = window.zintarFrames = [];
  let current = null;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((stamp) => {
    if (!current || current.stamp !== stamp) {
      current = { stamp, start: performance.now(), draw: null, uploads: 0 };
      frames.push(current);
    }
    return callback(stamp);
  });
  const original = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    const ctx = original.call(this, kind, ...rest);
    if (ctx && /webgl/.test(kind) && !ctx.zintarWatched) {
      ctx.zintarWatched = true;
      const upload = ctx.texSubImage2D.bind(ctx);
      ctx.texSubImage2D = (...args) => {
        if (current) current.uploads++;
        return upload(...args);
      };
      for (const name of ['drawArrays', 'drawElements']) {
        const draw = ctx[name].bind(ctx);
        ctx[name] = (...args) => {
          if (current && current.draw === null) current.draw = performance.now();
          return draw(...args);
        };
      }
    }
    return ctx;
  };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const say = (what) => console.error(`web_cost: ${what} (${new Date().toISOString().slice(11, 19)})`);

const browser = await launchChromium();
const result = { kind: 'web-cost', browser: browser.version(), seconds, busy: [], ticks: [], frames: [] };
try {
  const game = await GamePage.open(browser, {
    pageDir,
    settings: 'SoundFon=1\nSoundCaptured=1\nSoundMiss=1\nSoundReward=1\nBendForm=0\n',
  });
  try {
    // Loaded again with the frames watched from the page's start.
    await game.page.addInitScript(watchFrames);
    await game.reload();
    const cdp = await game.context.newCDPSession(game.page);
    await cdp.send('Performance.enable');
    const metrics = async () => {
      const { metrics: m } = await cdp.send('Performance.getMetrics');
      const get = (n) => m.find((x) => x.name === n).value;
      return { task: get('TaskDuration'), thread: get('ThreadTime'), at: get('Timestamp') };
    };
    await game.closeCredits();
    await game.page.evaluate(() => {
      const ticks = window.zintarTicks = [];
      window.zintar.onTick = (name, interval, time, due) => {
        const m = /^size(\d?)$/.exec(name);
        if (m) ticks.push([m[1] ? Number(m[1]) : 1, interval, time, due]);
      };
      window.addEventListener('pointerdown', (e) => { window.zintarStart ??= e.timeStamp; }, { capture: true });
    });
    say('a game, left alone');
    await game.startGame();
    const started = Date.now();
    const until = (s) => sleep(Math.max(0, started + s * 1000 - Date.now()));
    for (const [from, to] of WINDOWS) {
      await until(from);
      const a = await metrics();
      await until(to);
      const b = await metrics();
      const wall = b.at - a.at;
      result.busy.push({ from, to, share: (b.task - a.task) / wall, cpu: (b.thread - a.thread) / wall });
      say(`busy ${from}-${to} s: ${(100 * result.busy.at(-1).share).toFixed(1)} %`);
    }
    await until(seconds);
    const seen = await game.page.evaluate(() => ({
      ticks: window.zintarTicks, frames: window.zintarFrames, start: window.zintarStart,
      atOnce: !!window.zintar.ticksPaintedAtOnce,
    }));
    result.paintedAtOnce = seen.atOnce;
    result.ticks = seen.ticks.map(([k, iv, t, due]) => [k, iv, t - seen.start, due - seen.start]);
    result.frames = seen.frames.filter((f) => f.draw !== null && f.start >= seen.start)
      .map((f) => [f.stamp - seen.start, f.start - seen.start, f.draw - seen.start, f.uploads]);
    if (!result.ticks.length || !result.frames.length) throw new Error('no ticks or no frames drawn in the game');
  } finally {
    await game.close();
  }
} finally {
  await browser.close();
}
writeFileSync(out, JSON.stringify(result) + '\n');

// How many ticks had a frame drawn after their due time, and how many of
// those were in the first such frame.
function frameExact(ticks, frames, atOnce) {
  const drawn = [...frames].sort((a, b) => a[2] - b[2]);
  let exact = 0, counted = 0;
  for (const [, , ran, due] of ticks) {
    let lo = 0, hi = drawn.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (drawn[mid][2] < due) lo = mid + 1; else hi = mid;
    }
    if (lo === drawn.length) continue;  // no frame drawn after it in the run
    counted++;
    const [, began, draw] = drawn[lo];
    if (ran < began || (atOnce && ran < draw)) exact++;
  }
  return { counted, exact };
}
const { counted, exact } = frameExact(result.ticks, result.frames, result.paintedAtOnce);
const late = result.ticks.map(([, , ran, due]) => ran - due).sort((a, b) => a - b);
const q = (v, p) => v[Math.max(0, Math.ceil(p * v.length) - 1)];
console.log(`busy: ${result.busy.map((b) => `${b.from}-${b.to} s ${(100 * b.share).toFixed(1)} % ` +
  `(its CPU time ${(100 * b.cpu).toFixed(1)} %)`).join(', ')}`);
console.log(`ticks in the first frame drawn after their due time: ${exact} of ${counted} ` +
  `(${(100 * exact / counted).toFixed(2)} %); ${result.frames.length} frames drawn`);
console.log(`tick handler after its due time: median ${q(late, 0.5).toFixed(2)} ms, p99 ${q(late, 0.99).toFixed(2)} ms, ` +
  `max ${late.at(-1).toFixed(2)} ms`);
