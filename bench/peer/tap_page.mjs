// Tap to handler on a phone, beside click to handler on a desktop window:
//
//   node bench/peer/tap_page.mjs PAGE_DIR [SCREENS] [TAPS]
//
// For each screen of tests/web/lib/touch.mjs named in SCREENS (default
// phone-portrait,large-monitor), TAPS taps (clicks where the screen has no
// touch) on the main window's background with the miss sound's switch on,
// 300 ms apart: from the release's event time (the pointerup's time stamp)
// to the sound's start in the click handler (window.zintar.onSound), and,
// for taps, from the page's own listener of the release to the game's
// having handled it (window.zintar.taps), in ms on the page's clock.
// Prints one line per screen.
import { TouchPage, launchPhoneBrowser } from '../../tests/web/lib/touch.mjs';

const [pageDir, screensText, tapsText] = process.argv.slice(2);
if (!pageDir) throw new Error('usage: node bench/peer/tap_page.mjs PAGE_DIR [SCREENS] [TAPS]');
const screens = (screensText ?? 'phone-portrait,large-monitor').split(',');
const taps = Number(tapsText ?? 40);

const sorted = (xs) => xs.slice().sort((a, b) => a - b);
const at = (xs, p) => xs[Math.min(xs.length - 1, Math.floor(p * xs.length))].toFixed(2);

const browser = await launchPhoneBrowser();
try {
  for (const screen of screens) {
    const g = await TouchPage.open(browser, { screen, settings: null, pageDir });
    try {
      const { ox, oy } = await g.closeCredits();
      await g.chooseMenuItem(2, 2);  // "Звуки", "промахов": every miss sounds
      await g.page.evaluate(() => {
        window.zintarBench = { releases: [], starts: [] };
        window.addEventListener('pointerup', (e) => {
          if (e.isTrusted) window.zintarBench.releases.push(e.timeStamp);
        }, { capture: true });
        window.zintar.onSound = () => window.zintarBench.starts.push(performance.now());
        window.zintar.taps.length = 0;
      });
      for (let i = 0; i < taps; i++) {
        await g.click(ox + 600, oy + 150 + (i % 10) * 10);
        await new Promise((r) => setTimeout(r, 300));
      }
      const b = await g.page.evaluate(() => ({ ...window.zintarBench, taps: window.zintar.taps }));
      if (b.releases.length !== taps || b.starts.length !== taps)
        throw new Error(`${taps} taps gave ${b.releases.length} releases and ${b.starts.length} sounds`);
      const handler = sorted(b.releases.map((t, i) => b.starts[i] - t));
      let line = `${screen}: ${taps} ${b.taps.length ? 'taps' : 'clicks'}, release to handler median ${at(handler, 0.5)} ms, ` +
        `p90 ${at(handler, 0.9)} ms, max ${at(handler, 1)} ms`;
      if (b.taps.length) {
        const own = sorted(b.taps.map((t) => t.handled - t.seen));
        line += `; the page's listener to handled median ${at(own, 0.5)} ms, max ${at(own, 1)} ms`;
      }
      console.log(line);
    } finally {
      await g.close();
    }
  }
} finally {
  await browser.close();
}
