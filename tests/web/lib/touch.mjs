// The game's page on a touch screen: a phone or a tablet as Chromium plays
// one (its viewport, pixel ratio and touch), the game's screen seen through
// the view the game fits to it (window.zintar.view), and fingers put on it
// through Chromium's developer protocol, one or several at once.
//
// A TouchPage is a GamePage whose screenshots and clicks are in the game's
// screen pixels, as on the desktop: a screenshot is taken at the device's
// pixels and read back at the middle of each screen pixel, and a click is a
// tap at that middle (a mouse click there, on a screen without touch).
// Every helper of GamePage then works unchanged.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';


import { launchChromium } from './engines.mjs';
import { GamePage, SHOTS_DIR } from './game.mjs';
import { Picture, decodePng } from './png.mjs';

const mobile = { isMobile: true, hasTouch: true };
export const SCREENS = {
  'phone-portrait': { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, ...mobile },
  'phone-landscape': { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, ...mobile },
  'small-phone': { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, ...mobile },
  'small-phone-landscape': { viewport: { width: 640, height: 360 }, deviceScaleFactor: 2, ...mobile },
  tablet: { viewport: { width: 820, height: 1180 }, deviceScaleFactor: 2, ...mobile },
  // Desktop windows, played with the mouse.
  'small-window': { viewport: { width: 600, height: 450 }, deviceScaleFactor: 2 },
  'small-window-1x': { viewport: { width: 600, height: 450 } },
  'large-monitor': { viewport: { width: 1920, height: 1080 } },
};

// Chromium as a phone's: sound only after a gesture of the player's.
export function launchPhoneBrowser() {
  return launchChromium({
    // playwright's own switches let any page play at once
    ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'],
    args: ['--autoplay-policy=user-gesture-required'],
  });
}

export class TouchPage extends GamePage {
  static async open(browser, { screen = 'phone-portrait', ...options } = {}) {
    const g = await super.open(browser, { ...options, screen: SCREENS[screen] });
    g.screen = screen;
    // The tab's own playwright context and page (lib/engines.mjs).
    g.cdp = await g.page.context.newCDPSession(g.page.page);
    g.nextFinger = 1;
    // Each finger's release and when the game had handled it.
    await g.page.evaluate(() => {
      window.zintar.taps = [];
    });
    return g;
  }

  // The view of the game's screen once the game has fitted it: { scale,
  // ratio, left, top, width, height, box, fits } (platform/qt/web/web_view.h),
  // with the viewport's size and the device's pixel ratio.
  async view() {
    return this.waitFor('the game to fit its view', () => this.page.evaluate(() => {
      const v = window.zintar?.view;
      if (!v || !v.fits) return null;
      const { scale, ratio, left, top, width, height, fits, box } = v;
      return { scale, ratio, left, top, width, height, fits, box, vw: innerWidth, vh: innerHeight,
               dpr: v.deviceRatio(), canvasWidth: v.canvas.width, canvasHeight: v.canvas.height,
               scrollX, scrollY, zoom: window.visualViewport ? visualViewport.scale : 1 };
    }));
  }

  // The viewport's CSS point in the middle of the screen pixel x, y.
  toCss(v, x, y) {
    return [v.left + (x + 0.5) * v.scale, v.top + (y + 0.5) * v.scale];
  }

  // A screenshot of a box [x, y, w, h] of the game's screen (all of it by
  // default), in the screen's pixels: each one the device's pixel under its
  // middle. Screen pixels outside the viewport read black.
  async shot(box) {
    const v = await this.view();
    const [x, y, w, h] = box ?? [0, 0, v.width, v.height];
    const cx0 = Math.max(0, Math.floor(v.left + x * v.scale)), cy0 = Math.max(0, Math.floor(v.top + y * v.scale));
    const cx1 = Math.min(v.vw, Math.ceil(v.left + (x + w) * v.scale));
    const cy1 = Math.min(v.vh, Math.ceil(v.top + (y + h) * v.scale));
    const rgb = Buffer.alloc(w * h * 3);
    if (cx1 > cx0 && cy1 > cy0) {
      const device = decodePng(await this.page.screenshot({
        clip: { x: cx0, y: cy0, width: cx1 - cx0, height: cy1 - cy0 }, scale: 'device' }));
      const k = device.width / (cx1 - cx0);
      for (let j = 0; j < h; j++) {
        const py = Math.floor((v.top + (y + j + 0.5) * v.scale - cy0) * k);
        if (py < 0 || py >= device.height) continue;
        for (let i = 0; i < w; i++) {
          const px = Math.floor((v.left + (x + i + 0.5) * v.scale - cx0) * k);
          if (px < 0 || px >= device.width) continue;
          device.data.copy(rgb, (j * w + i) * 3, (py * device.width + px) * 3, (py * device.width + px) * 3 + 3);
        }
      }
    }
    const pic = new Picture(w, h, rgb);
    pic.left = x;
    pic.top = y;
    return pic;
  }

  // Saves what the player sees, the whole viewport at the device's pixels.
  async saveShot(name) {
    if (!SHOTS_DIR) return;
    mkdirSync(SHOTS_DIR, { recursive: true });
    await this.page.screenshot({ path: join(SHOTS_DIR, `${name}.png`), scale: 'device' });
  }

  // Fingers, by the developer protocol: `points` are the fingers on the
  // glass after the change, [{ id, x, y }] in CSS pixels.
  async touch(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map(({ id, x, y }) => ({ id, x, y, radiusX: 4, radiusY: 4, force: 1 })) });
  }

  // A finger put down at the screen pixel x, y: { id, x, y } in CSS pixels.
  async fingerAt(x, y) {
    const v = await this.view();
    const [cx, cy] = this.toCss(v, x, y);
    return { id: this.nextFinger++, x: cx, y: cy };
  }

  // A tap at the screen pixel x, y: one finger down and up.
  async tap(x, y) {
    const f = await this.fingerAt(x, y);
    await this.touch('touchStart', [f]);
    await this.touch('touchEnd', []);
  }

  async click(x, y) {
    if (SCREENS[this.screen].hasTouch) return this.tap(x, y);
    const [cx, cy] = this.toCss(await this.view(), x, y);
    return this.page.mouse.click(cx, cy);
  }

  // One finger from one screen pixel to another, in `steps` moves.
  async drag([x0, y0], [x1, y1], steps = 10) {
    const f = await this.fingerAt(x0, y0);
    const to = await this.fingerAt(x1, y1);
    await this.touch('touchStart', [f]);
    for (let i = 1; i <= steps; i++)
      await this.touch('touchMove', [{ id: f.id, x: f.x + ((to.x - f.x) * i) / steps, y: f.y + ((to.y - f.y) * i) / steps }]);
    await this.touch('touchEnd', []);
  }

  // The fingers' releases so far: [{ start, handled }] in the page's ms.
  async taps() {
    return this.page.evaluate(() => window.zintar.taps.slice());
  }

  // Turns the device: the viewport of another screen of the same ratio.
  async turn(screen) {
    const before = (await this.view()).fits;
    await this.page.setViewportSize(SCREENS[screen].viewport);
    this.screen = screen;
    await this.waitFor('the game to fit its view again', async () => (await this.view()).fits > before);
  }
}
