// The game's page played as a player would, in the browser engine that
// ZINTAR_WEB_ENGINE names (lib/engines.mjs): a static server of the tests'
// own serves the page folder, and the tests look at screenshots of the
// page's canvas, the game's screen, to find what the game shows.
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { ENGINE, launchEngine } from './engines.mjs';
import { decodePng } from './png.mjs';
import { serve } from './server.mjs';
import {
  CREDITS, CLIENT_H, CLIENT_W, OK_PICTURE, START_PICTURE, blueTarget, frameProblem, isBlack, isRed, labelPixels,
  mainWindowProblem, okPictureProblem,
} from './look.mjs';

// The page folder under test and where screenshots go (none: not saved).
export const PAGE_DIR = process.env.ZINTAR_PAGE_DIR;
export const SHOTS_DIR = process.env.ZINTAR_WEB_SHOTS || null;
export { ENGINE };

// The browser's window: the size of the desktop the end-to-end tests give
// the desktop game.
export const VIEWPORT = { width: 1024, height: 768 };
// The main window's outer top-left corner on the game's screen, its design place.
export const MAIN_PLACE = [193, 110];
// Where the page's storage keeps the five switches.
export const SETTINGS_ITEM = 'Kovamo soft/Zintar.ini';

// How long a wait for something the game shows may take before a test
// fails. Generous: every wait returns as soon as its condition holds.
export const DEADLINE = 30_000;

export function requirePageDir() {
  if (!PAGE_DIR) throw new Error('ZINTAR_PAGE_DIR is not set: run these tests with scripts/test-web.sh PAGE_DIR');
  return PAGE_DIR;
}

export function launchBrowser() {
  return launchEngine(ENGINE);
}

// What the page says that fails a test: an uncaught error, an unhandled
// promise rejection, a console error.
export const PROBLEM = /^(pageerror|unhandledrejection|error): /;

// Put ahead of the page's own scripts by the tests' server. It keeps what
// the page says that an engine's driver may not report (uncaught errors,
// unhandled rejections and, with `console`, every console line) in
// window.zintarProbe for the tab to collect; and it puts the switches to
// start from into the page's storage, before the first load only, so that
// a reload finds what the game stored.
export function probe({ console: wrapConsole, seed }) {
  const script = (wrapConsole, seed) => {
    const kept = window.zintarProbe = [];
    const text = (v) => (v instanceof Error ? `${v.name}: ${v.message}` : typeof v === 'object' && v !== null ? String(v) : String(v));
    // Kept once the event has reached every listener (a task later: the
    // page's own listeners run after these), unless the page took it
    // (prevented its default), as browsers report them.
    const keep = (e, line) => setTimeout(() => { if (!e.defaultPrevented) kept.push(line); }, 0);
    window.addEventListener('error', (e) => keep(e, ['pageerror', e.error !== undefined ? text(e.error) : e.message]));
    window.addEventListener('unhandledrejection', (e) => keep(e, ['unhandledrejection', text(e.reason)]));
    if (wrapConsole) {
      for (const type of ['log', 'info', 'debug', 'warn', 'error']) {
        const original = console[type];
        console[type] = function (...args) {
          kept.push([type, args.map(text).join(' ')]);
          return original.apply(this, args);
        };
      }
    }
    if (seed && !sessionStorage.getItem('zintar-test-seeded')) {
      sessionStorage.setItem('zintar-test-seeded', '1');
      if (seed.text === null) localStorage.removeItem(seed.item);
      else localStorage.setItem(seed.item, seed.text);
    }
  };
  return `<script>(${script})(${JSON.stringify(wrapConsole)}, ${JSON.stringify(seed ?? null)});</script>`;
}

// Polls check() until it gives a true value, and returns that value; fails
// naming `what` when the deadline passes first, with what state() tells.
export async function waitFor(what, check, { timeout = DEADLINE, state, every = 100 } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) {
      const seen = state ? `; seen: ${await state()}` : '';
      throw new Error(`waited ${Math.round(timeout / 1000)} s for ${what}${seen}`);
    }
    await sleep(every);
  }
}

// The file table of the page's packed files, as zintar.js lists them:
// { '/sound/hit.wav': [start, end], ... }, offsets into zintar.data.
export function packedFiles(pageDir) {
  const js = readFileSync(join(pageDir, 'zintar.js'), 'latin1');
  const files = {};
  const entry = /\{\s*"filename"\s*:\s*"([^"]+)"\s*,\s*"start"\s*:\s*(\d+)\s*,\s*"end"\s*:\s*(\d+)/g;
  for (const m of js.matchAll(entry)) files[m[1]] = [Number(m[2]), Number(m[3])];
  return files;
}

// The client area's top-left corner on a screenshot: the place at or
// right of and below the main window's design place where the frame pieces
// and the black field are, pinned by the top-left beam (Image4, 273 x 23
// at 0, 0): its bottom row, with the field below it, and its slanted right
// end, with the field right of it. Null when there is no such place.
export function findClientArea(pic) {
  const [mx, my] = MAIN_PLACE;
  const inked = (x0, x1, y0, y1) => {
    let n = 0;
    for (let y = y0; y <= y1; y++) for (let x = x0; x <= x1; x++) if (!isBlack(pic.rgb(x, y))) n++;
    return n;
  };
  for (let oy = my; oy < my + 90; oy++)
    for (let ox = mx; ox < mx + 16; ox++) {
      if (frameProblem(pic, ox, oy)) continue;
      if (inked(ox + 70, ox + 269, oy + 22, oy + 22) < 150 || inked(ox + 70, ox + 269, oy + 23, oy + 23)) continue;
      if (inked(ox + 272, ox + 272, oy, oy + 22) < 8 || inked(ox + 273, ox + 275, oy, oy + 22)) continue;
      if (inked(ox + 280, ox + 469, oy, oy)) continue;
      return { ox, oy };
    }
  return null;
}

// The bounding box [x, y, w, h] of the red pixels inside a box of the
// screen, or null when there are none.
export function redBox(pic, x0, y0, w, h) {
  let x1 = Infinity, y1 = Infinity, x2 = -1, y2 = -1;
  for (let y = y0; y < y0 + h; y++)
    for (let x = x0; x < x0 + w; x++)
      if (isRed(pic.rgb(x, y))) {
        x1 = Math.min(x1, x); y1 = Math.min(y1, y); x2 = Math.max(x2, x); y2 = Math.max(y2, y);
      }
  return x2 < 0 ? null : [x1, y1, x2 - x1 + 1, y2 - y1 + 1];
}

// The menu bar's height, as the window designs have it, and its number of items shown.
const MENU_BAR_H = 19;
const MENU_TITLES = 5;

// Whether two colours differ clearly.
const differs = (a, b) => Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]) > 120;

// The runs [from, to] of positions in [start, end) where inked(p) holds,
// runs closer than `gap` joined.
function spans(start, end, inked, gap) {
  const runs = [];
  for (let p = start; p < end; p++) {
    if (!inked(p)) continue;
    const last = runs[runs.length - 1];
    if (last && p - last[1] <= gap) last[1] = p;
    else runs.push([p, p]);
  }
  return runs;
}

// The drop-down menu that opened under the menu bar's item starting at x0,
// the client area's top at oy: its box (the run of non-black pixels down
// and to the right from just below the bar) and its entries, each a run of
// rows holding inked pixels. Null when none is there.
export function dropDown(pic, x0, oy) {
  const light = (c) => c[0] + c[1] + c[2] > 450;
  const top = oy + 1;
  let left = x0 + 4;
  if (!light(pic.rgb(left, top + 4))) return null;
  while (light(pic.rgb(left - 1, top + 4))) left--;
  let right = left;
  while (light(pic.rgb(right + 1, top + 4))) right++;
  let bottom = top + 4;
  while (light(pic.rgb(left + 2, bottom + 1))) bottom++;
  const w = right - left + 1, h = bottom - top + 1;
  if (w < 40 || h < 15) return null;
  const paper = pic.rgb(right - 2, top + 4);
  const inkedRow = (y) => {
    for (let x = left + 2; x < right - 2; x++) if (differs(pic.rgb(x, y), paper)) return true;
    return false;
  };
  const items = spans(top + 1, bottom - 1, inkedRow, 3).map(([y0, y1]) => {
    let mark = 0;
    for (let y = y0; y <= y1; y++) for (let x = left + 2; x < left + 22; x++) if (differs(pic.rgb(x, y), paper)) mark++;
    return { y0, y1, mark };
  });
  return { box: [left, top, w, h], items };
}

// The statistics window's client area, and the centres of its tabs
// ("main", "action/sec", "Capturing", "Reaction", "Help") in it.
const STATISTICS = { w: 523, h: 496, tabs: [[22, 12], [85, 12], [158, 12], [228, 12], [285, 12]] };

// What is wrong with the statistics window's "TOTAL POINT" line, its client
// area at sx, sy: the blue words should stand at about 2, 461 to 199, 480
// and the red figure right of them. Null when both are there.
export function totalPointProblem(pic, sx, sy, figure = true) {
  const isPureBlue = ([r, g, b]) => b >= 200 && r <= 60 && g <= 60;
  let x1 = Infinity, y1 = Infinity, blue = 0, red = 0;
  for (let y = sy + 440; y < sy + 495; y++)
    for (let x = sx; x < sx + 300; x++) {
      const c = pic.rgb(x, y);
      if (x < sx + 205 && isPureBlue(c)) {
        blue++;
        x1 = Math.min(x1, x);
        y1 = Math.min(y1, y);
      } else if (x >= sx + 205 && isRed(c)) {
        red++;
      }
    }
  if (blue < 500) return `only ${blue} blue pixels of "TOTAL POINT" at the statistics window's bottom left`;
  if (Math.abs(x1 - sx - 2) > 6 || Math.abs(y1 - sy - 461) > 6)
    return `"TOTAL POINT" starts at ${x1 - sx},${y1 - sy} of the statistics window's client area at ${sx},${sy}`;
  if (figure && red < 30) return 'no red figure beside "TOTAL POINT"';
  return null;
}

// A dialog window of the toolkit's grey on the screen (an error box): the
// biggest block of rows that each hold at least 120 pixels of that grey,
// at least 60 rows high (the menu bar is 19), and in it the message's first
// line, the dark text right of the icon. A row through the icon and a line
// of dense text may hold less of the grey: up to 30 such rows between two
// rows of the same left and right edges count as the box's. Null when
// there is none.
export function dialogBox(pic) {
  const grey = ([r, g, b]) => r >= 225 && r <= 250 && Math.abs(r - g) <= 6 && Math.abs(r - b) <= 6;
  const rows = [];
  for (let y = pic.top; y < pic.top + pic.height; y++) {
    let first = null, last = null, count = 0;
    for (let x = pic.left; x < pic.left + pic.width; x++) {
      if (!grey(pic.rgb(x, y))) continue;
      if (first === null) first = x;
      last = x;
      count++;
    }
    rows.push(count >= 120 ? [first, last] : null);
  }
  for (let i = 0, last = -1; i < rows.length; i++) {
    if (!rows[i]) continue;
    const [a, b] = last >= 0 ? rows[last] : [];
    if (last >= 0 && i - last > 1 && i - last <= 31 && Math.abs(rows[i][0] - a) <= 2 && Math.abs(rows[i][1] - b) <= 2)
      for (let j = last + 1; j < i; j++) rows[j] = rows[last];
    last = i;
  }
  let block = null, start = null;
  for (let i = 0; i <= rows.length; i++) {
    if (i < rows.length && rows[i]) {
      if (start === null) start = i;
      continue;
    }
    if (start !== null && i - start >= 60 && (!block || i - start > block[1] - block[0])) block = [start, i];
    start = null;
  }
  if (!block) return null;
  const x0 = Math.min(...rows.slice(block[0], block[1]).map((r) => r[0]));
  const x1 = Math.max(...rows.slice(block[0], block[1]).map((r) => r[1]));
  const y0 = pic.top + block[0], y1 = pic.top + block[1] - 1;
  const dark = ([r, g, b]) => r + g + b < 250;
  const inkedRow = (y) => {
    for (let x = x0 + 50; x < x1 - 10; x++) if (dark(pic.rgb(x, y))) return true;
    return false;
  };
  const line = spans(y0 + 2, y1 - 2, inkedRow, 2)[0];
  if (!line) return null;
  let tx0 = Infinity, tx1 = -1;
  for (let y = line[0]; y <= line[1]; y++)
    for (let x = x0 + 50; x < x1 - 10; x++)
      if (dark(pic.rgb(x, y))) {
        tx0 = Math.min(tx0, x);
        tx1 = Math.max(tx1, x);
      }
  return { box: [x0, y0, x1 - x0 + 1, y1 - y0 + 1], text: [tx0, line[0], tx1 - tx0 + 1, line[1] - line[0] + 1] };
}

// One player's browser tab on the game's page, served by its own server.
// `replaced` maps paths of the page folder to bytes served instead;
// `settings`, when given, is put into the page's storage before the game
// starts, as a text or null to clear it; `screen` gives the browser
// context's screen (viewport, pixel ratio, touch: Chromium only), the
// desktop's by default.
export class GamePage {
  static async open(browser, { replaced = {}, settings, pageDir = requirePageDir(), screen = null } = {}) {
    const g = new this();
    g.console = [];
    g.engine = browser.engine;
    try {
      g.page = await browser.newTab({ viewport: VIEWPORT, screen, onMessage: (line) => g.console.push(line) });
      const seed = settings === undefined ? null : { item: SETTINGS_ITEM, text: settings };
      g.server = await serve(pageDir, replaced, { head: probe({ console: !g.page.nativeConsole, seed }) });
      if (g.page.grantClipboard) await g.page.grantClipboard(g.server.url.replace(/\/$/, ''));
      await g.load(() => g.page.goto(g.server.url));
    } catch (e) {
      await g.close({ check: false });
      throw e;
    }
    return g;
  }

  // Loads (or reloads) the page and waits until the game's canvas shows.
  async load(how) {
    await how();
    await this.waitFor('the game to show its canvas', () => this.page.evaluate(() => !!window.zintar?.canvasShown),
      { timeout: 120_000, every: 250 });
  }

  async reload() {
    await this.page.collect();
    await this.load(() => this.page.reload());
  }

  // What the page said that fails a test, so far.
  problems() {
    return this.console.filter((l) => PROBLEM.test(l));
  }

  // waitFor, failing at once when the page says the game stopped.
  async waitFor(what, check, options) {
    return waitFor(what, async () => {
      await this.page.collect();
      const errors = this.problems();
      if (errors.length) throw new Error(`the page failed while waiting for ${what}: ${JSON.stringify(errors)}`);
      const problem = this.page.isClosed() ? 'the page is closed' : await this.page.evaluate(() => {
        const status = document.getElementById('status');
        return status && !status.hidden && /не запустился|остановился/.test(status.textContent) ? status.textContent : null;
      });
      if (problem) throw new Error(`the game stopped while waiting for ${what}: ${problem}; console: ${this.consoleTail()}`);
      return check();
    }, options);
  }

  consoleTail(n = 15) {
    return JSON.stringify(this.console.slice(-n));
  }

  // A screenshot of the game's screen (the viewport; the canvas starts at
  // its top-left corner), or of a box [x, y, w, h] of it; either way read
  // in the screen's coordinates.
  async shot(box = [0, 0, VIEWPORT.width, VIEWPORT.height]) {
    const [x, y, width, height] = box;
    const pic = decodePng(await this.page.screenshot({ clip: { x, y, width, height } }));
    pic.left = x;
    pic.top = y;
    return pic;
  }

  // Takes screenshots until problem(pic) finds nothing wrong (null), and
  // returns that screenshot; fails with the last problem seen.
  async waitShot(what, problem, options) {
    let last = null;
    return this.waitFor(what, async () => {
      const pic = await this.shot();
      last = problem(pic);
      return last === null ? pic : null;
    }, { ...options, state: () => last });
  }

  // Saves the screenshot of a box of the screen as SHOTS_DIR/NAME.png.
  async saveShot(name, [x, y, w, h]) {
    if (!SHOTS_DIR) return;
    mkdirSync(SHOTS_DIR, { recursive: true });
    await this.page.screenshot({ path: join(SHOTS_DIR, `${ENGINE === 'chromium' ? name : name.replace(/^web-/, `web-${ENGINE}-`)}.png`),
      clip: { x, y, width: w, height: h } });
  }

  // A click of the left button at x, y of the screen: pointer events,
  // mouse events and the click, as the browser makes them for a player.
  async click(x, y) {
    await this.page.mouse.click(x, y);
  }

  // The main window's client area: { ox, oy }, its top-left corner on the
  // screen, once the main window shows its frame. The window stands at its
  // design place; the client area lies below the title bar and the menu
  // bar the browser's windows draw.
  async mainWindow() {
    if (this.client) return this.client;
    let seen = null;
    await this.waitShot('the main window', (p) => {
      seen = findClientArea(p);
      return seen ? null : 'no client area with its frame pieces near the design place';
    });
    this.client = seen;
    return seen;
  }

  // The main window's outer box [x, y, w, h]: its design place, and the
  // client area with what the browser's windows draw around it (a border
  // as wide below as at the sides).
  async mainBox() {
    const { ox, oy } = await this.mainWindow();
    const [mx, my] = MAIN_PLACE;
    const border = ox - mx;
    return [mx, my, CLIENT_W + 2 * border, oy - my + CLIENT_H + border];
  }

  // Closes the credits window that greets the player with a click on its
  // Ok picture, once that is painted; returns the client area { ox, oy }
  // once the main window shows the start picture and the score again.
  async closeCredits() {
    const client = await this.mainWindow();
    const [mx, my, mw, mh] = await this.mainBox();
    // Centred over the main window's outer box.
    const lx = mx + Math.trunc((mw - CREDITS.w) / 2), ly = my + Math.trunc((mh - CREDITS.h) / 2);
    await this.waitShot('the credits window\'s Ok picture', (p) => {
      const problem = okPictureProblem(p, lx, ly);
      if (problem) return `${problem} (credits window expected at ${lx},${ly})`;
      // The picture's red frame starts 1 pixel into it.
      const frame = redBox(p, lx + OK_PICTURE.x - 12, ly + OK_PICTURE.y - 12, OK_PICTURE.w + 24, OK_PICTURE.h + 24);
      if (!frame) return 'no red frame of the Ok picture';
      const [fx, fy] = frame;
      if (Math.abs(fx - (lx + OK_PICTURE.x + 1)) > 1 || Math.abs(fy - (ly + OK_PICTURE.y + 1)) > 1)
        return `the Ok picture's frame starts at ${fx},${fy}, not at ${lx + OK_PICTURE.x + 1},${ly + OK_PICTURE.y + 1}`;
      return null;
    });
    await this.click(lx + OK_PICTURE.x + OK_PICTURE.w / 2, ly + OK_PICTURE.y + OK_PICTURE.h / 2);
    const { ox, oy } = client;
    await this.waitShot('the main window ready for a game, the credits window gone', (p) => mainWindowProblem(p, ox, oy));
    return client;
  }

  // The menu bar's items, left to right: [{ x0, x1, y }], each the span of
  // its caption's pixels and the bar's middle row.
  async menuBarItems() {
    const { ox, oy } = await this.mainWindow();
    const pic = await this.shot([ox, oy - MENU_BAR_H, CLIENT_W, MENU_BAR_H]);
    const bar = pic.rgb(ox + CLIENT_W - 3, oy - 10);  // the bar's right end holds no item
    const inked = (x) => {
      for (let y = oy - MENU_BAR_H + 2; y < oy - 2; y++) if (differs(pic.rgb(x, y), bar)) return true;
      return false;
    };
    return spans(ox, ox + CLIENT_W, inked, 6).map(([x0, x1]) => ({ x0, x1, y: oy - 10 }));
  }

  // Opens the menu of the bar's item `index` (0 is "Игра") and returns its
  // drop-down: { box: [x, y, w, h], items: [{ y0, y1, mark }] } where mark
  // counts the inked pixels left of the caption, where a check mark is drawn.
  async openMenu(index) {
    const items = await this.menuBarItems();
    if (items.length !== MENU_TITLES) throw new Error(`the menu bar shows ${items.length} items, not ${MENU_TITLES}`);
    const item = items[index];
    const { oy } = await this.mainWindow();
    await this.click((item.x0 + item.x1) >> 1, item.y);
    let found = null;
    await this.waitShot('the drop-down menu', (pic) => {
      found = dropDown(pic, item.x0, oy);
      return found ? null : 'no drop-down below the menu bar';
    });
    return found;
  }

  // Chooses the item `entry` of the bar's menu `index` with the mouse, as a
  // player does; returns the drop-down as it was seen before the choice.
  async chooseMenuItem(index, entry) {
    const menu = await this.openMenu(index);
    const [x, , w] = menu.box;
    const { y0, y1 } = menu.items[entry];
    await this.click(x + (w >> 1), (y0 + y1) >> 1);
    return menu;
  }

  // Closes an open drop-down without choosing: Escape.
  async closeMenu() {
    await this.page.keyboard.press('Escape');
  }

  // Waits for the statistics window "Statistica" over the main window: its
  // outer top-left corner on the main window's, its client area where the
  // main window's starts above the menu bar, showing the "TOTAL POINT"
  // line in blue at its bottom left and (with `figure`, once a game has
  // ended) the figure in red beside it. Returns { box, page, tabs, close }:
  // its outer box, the box of its tab page below the tab bar, the centres
  // of its five tabs and of the close button of its title bar.
  async statisticsWindow({ timeout = DEADLINE, figure = true } = {}) {
    const { ox, oy } = await this.mainWindow();
    const sx = ox, sy = oy - MENU_BAR_H;
    await this.waitShot('the statistics window over the main window', (pic) => totalPointProblem(pic, sx, sy, figure),
      { timeout, every: 500 });
    const [mx, my] = MAIN_PLACE;
    const border = ox - mx;
    const box = [mx, my, STATISTICS.w + 2 * border, sy - my + STATISTICS.h + border];
    return {
      box,
      page: [sx, sy + 30, STATISTICS.w, STATISTICS.h - 30],
      tabs: STATISTICS.tabs.map(([x, y]) => [sx + x, sy + y]),
      // The title bar's last button, 14 pixels square, 2 from its right end and top.
      close: [box[0] + box[2] - border - 10, box[1] + border + 9],
    };
  }

  // Closes the statistics window with the close button of its title bar;
  // returns once the main window shows again.
  async closeStatistics(stats) {
    await this.click(...stats.close);
    const { ox, oy } = await this.mainWindow();
    await this.waitShot('the statistics window to close', (pic) => frameProblem(pic, ox, oy));
  }

  // Waits for an error box, a dialog window of the toolkit's grey, and
  // reads its message: a click on the message gives it the focus, Ctrl+A
  // selects it and Ctrl+C copies it to the browser's clipboard, whence it
  // is read. Returns { box: [x, y, w, h], text: [x, y, w, h], message }.
  async errorBox({ timeout = DEADLINE } = {}) {
    let found = null;
    await this.waitShot('an error box', (pic) => {
      found = dialogBox(pic);
      return found ? null : 'no dialog of the toolkit\'s grey on the screen';
    }, { timeout });
    await this.click(found.text[0] + 2, found.text[1] + (found.text[3] >> 1));
    await this.page.keyboard.press('Control+a');
    await this.page.keyboard.press('Control+c');
    const message = await this.waitFor('the error box\'s message in the clipboard',
      () => this.page.clipboardText().catch(() => ''));
    return { ...found, message };
  }

  // Closes an error box with its OK button's key, Enter.
  async closeErrorBox({ box }) {
    await this.page.keyboard.press('Enter');
    await this.waitShot('the error box to go', (pic) => {
      const now = dialogBox(pic);
      return now && now.box.join() === box.join() ? 'the error box is still there' : null;
    });
  }

  // A screenshot of the client area alone: quicker to take and to read.
  async clientShot() {
    const { ox, oy } = await this.mainWindow();
    return this.shot([ox, oy, CLIENT_W, CLIENT_H]);
  }

  async startGame() {
    const { ox, oy } = await this.mainWindow();
    await this.click(ox + START_PICTURE[0], oy + START_PICTURE[1]);
  }

  // Clicks the targets it finds on screenshots until the score label
  // differs from `before` (labelPixels): a click landed on a target.
  // Returns the screenshot that shows the changed label.
  async hitATarget(before, { timeout = 90_000 } = {}) {
    const { ox, oy } = await this.mainWindow();
    this.clicks = [];
    return this.waitFor('a click on a target to change the score label', async () => {
      const pic = await this.clientShot();
      if (labelPixels(pic, ox, oy) !== before) return pic;
      const target = blueTarget(pic, ox, oy);
      if (target) {
        this.clicks.push(target);
        await this.click(target[0], target[1]);
      }
      return null;
    }, { timeout, every: 20, state: () => `${this.clicks.length} clicks on targets` });
  }

  async settingsText() {
    return this.page.evaluate((item) => localStorage.getItem(item), SETTINGS_ITEM);
  }

  // Closes the tab and its server; then fails when the page said anything
  // that fails a test (an uncaught error, an unhandled rejection, a console
  // error), unless told not to look.
  async close({ check = true } = {}) {
    if (this.page && !this.page.isClosed()) await this.page.collect();
    await this.page?.close();
    await this.server?.close();
    const errors = this.problems();
    if (check && errors.length) throw new Error(`the page said what a page must not: ${JSON.stringify(errors)}`);
  }
}
