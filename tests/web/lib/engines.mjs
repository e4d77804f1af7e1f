// The browsers the tests play the page in, behind one small interface, so
// that every test runs unchanged in each. ZINTAR_WEB_ENGINE picks one:
//
//   chromium  Debian's Chromium, headless, through playwright-core
//   firefox   Debian's Firefox ESR, headless, through puppeteer-core over
//             WebDriver BiDi, on an X display of its own (without one it
//             has no WebGL)
//   webkit    WebKitGTK's MiniBrowser through WebKitWebDriver (Debian's
//             webkit2gtk-driver) and selenium-webdriver, on an X display
//             of its own
//
// Firefox and WebKit also get a sound server of their own with a null sink
// (lib/desktop.mjs): Firefox starts an audio context only with one.
//
// A browser: { engine, version(), newTab({ viewport, onMessage }), close() }.
// A tab, one player's fresh profile with one page in it:
//   goto(url), reload()           load the page (resolve once it has loaded)
//   evaluate(fn, arg)             run fn(arg) in the page, resolve to its result
//   waitForFunction(fn, arg, { timeout })
//   mouse.click(x, y)             a left click at x, y of the viewport
//   keyboard.press('Control+m')   a key, with modifiers joined by '+'
//   screenshot({ clip, path })    a PNG of the viewport or of clip { x, y, width, height }
//   clipboardText()               what the page copied to the clipboard
//   collect()                     hands over what the page said since the last call
//   isClosed(), close()
// Each line the page says (console messages of every kind, uncaught errors,
// unhandled promise rejections) goes to the tab's onMessage as 'TYPE: text'
// (types: log, info, debug, warning, error, pageerror, unhandledrejection;
// logged for what Firefox logs as uncaught, see FirefoxTab).
// Where the engine's driver reports no console (WebKit), the page's own
// probe does (see PROBE in lib/game.mjs): `nativeConsole` says which.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { writeFileSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';

import { CHROMIUM_ARGS } from './chromium-args.mjs';
import { startDesktop, run } from './desktop.mjs';
import { decodePng, encodePng } from './png.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];
export const ENGINE = process.env.ZINTAR_WEB_ENGINE || 'chromium';
if (!ENGINES.includes(ENGINE)) throw new Error(`ZINTAR_WEB_ENGINE=${ENGINE}: not one of ${ENGINES.join(', ')}`);

const CHROMIUM = process.env.ZINTAR_CHROMIUM || '/usr/bin/chromium';
const FIREFOX = process.env.ZINTAR_FIREFOX || '/usr/bin/firefox-esr';
const WEBKIT_DRIVER = process.env.ZINTAR_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const MINIBROWSER = process.env.ZINTAR_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// 'Control+Shift+a' as its modifiers and its key.
function chord(text) {
  const parts = text.split('+');
  return { mods: parts.slice(0, -1), key: parts[parts.length - 1] };
}

// What every tab does the same way in every engine, on top of evaluate().
class Tab {
  constructor(engine, onMessage) {
    this.engine = engine;
    this.onMessage = onMessage ?? (() => {});
    this.closed = false;
  }

  say(type, text) {
    this.onMessage(`${type === 'warn' ? 'warning' : type}: ${text}`);
  }

  async waitForFunction(fn, arg, { timeout = 30_000 } = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, arg);
      if (value) return value;
      if (Date.now() > end) throw new Error(`waited ${timeout / 1000} s for ${fn}`);
      await sleep(100);
    }
  }

  // The lines the page's probe kept since the last call.
  async collect() {
    if (this.closed) return;
    const lines = await this.evaluate(() => (window.zintarProbe ? window.zintarProbe.splice(0) : [])).catch(() => []);
    for (const [type, text] of lines ?? []) this.say(type, text);
  }

  isClosed() {
    return this.closed;
  }
}

// Chromium through playwright-core, headless, as the tests always ran it.
// Anything a Chromium-only test or the bench asks of the tab or the browser
// that this interface does not name (touch input, the developer protocol,
// contexts) goes on to playwright's own page or browser.
function passOn(own, theirs) {
  return new Proxy(own, {
    get(target, key) {
      if (key in target) return target[key];
      const value = theirs()[key];
      return typeof value === 'function' ? value.bind(theirs()) : value;
    },
  });
}

class ChromiumTab extends Tab {
  static async open(browser, { viewport, screen, onMessage }) {
    const tab = new ChromiumTab('chromium', onMessage);
    // `screen`: playwright's context options for a phone's or a tablet's
    // screen (viewport, pixel ratio, touch), in place of the viewport alone.
    tab.context = await browser.newContext(screen ?? { viewport });
    tab.page = await tab.context.newPage();
    tab.page.on('console', (m) => tab.say(m.type(), m.text()));
    tab.page.on('pageerror', (e) => tab.say('pageerror', e.message));
    tab.keyboard = tab.page.keyboard;
    tab.mouse = tab.page.mouse;
    return passOn(tab, () => tab.page);
  }

  get nativeConsole() { return true; }
  // What the game copies, a test reads: the page at `origin` may use the clipboard.
  grantClipboard(origin) { return this.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin }); }
  goto(url) { return this.page.goto(url); }
  reload() { return this.page.reload(); }
  evaluate(fn, arg) { return this.page.evaluate(fn, arg); }
  screenshot(options) { return this.page.screenshot(options); }
  clipboardText() { return this.page.evaluate(() => navigator.clipboard.readText()); }
  isClosed() { return this.page.isClosed(); }
  async close() {
    this.closed = true;
    await this.context.close().catch(() => {});
  }
}

// `launch` adds to playwright's launch options (`args` after the tests' own).
export async function launchChromium(launch = {}) {
  const { chromium } = await import('playwright-core');
  // Playwright gives each context a fresh profile of its own.
  const pw = await chromium.launch({
    executablePath: CHROMIUM, headless: true, ...launch, args: [...CHROMIUM_ARGS, ...(launch.args ?? [])] });
  const browser = {
    engine: 'chromium',
    // What a Chromium-only test asks of playwright itself (a context offline).
    playwright: pw,
    version: () => pw.version(),
    newTab: (options) => ChromiumTab.open(pw, options),
    close: () => pw.close(),
  };
  return passOn(browser, () => pw);
}

// Firefox ESR through puppeteer-core over WebDriver BiDi.
class FirefoxTab extends Tab {
  static async open(browser, { viewport, onMessage }) {
    const tab = new FirefoxTab('firefox', onMessage);
    // A browser context of its own: a fresh profile's storage.
    tab.context = await browser.createBrowserContext();
    tab.page = await tab.context.newPage();
    await tab.page.setViewport(viewport);
    tab.page.on('console', (m) => tab.say(m.type(), m.text()));
    // Firefox logs a promise rejection as an uncaught exception even when
    // the page took it (prevented the default of its unhandledrejection
    // event, which makes it handled), and logs it in the same words as an
    // exception: its log cannot tell the two apart. Its lines are kept, not
    // counted; the page's own events (PROBE in lib/game.mjs) say what went
    // unhandled, as Chromium and WebKit report it.
    tab.page.on('pageerror', (e) => tab.say('logged', e.message ?? String(e)));
    const page = tab.page;
    tab.mouse = { click: (x, y) => page.mouse.click(x, y) };
    tab.keyboard = {
      async press(text) {
        const { mods, key } = chord(text);
        for (const m of mods) await page.keyboard.down(m);
        await page.keyboard.press(key);
        for (const m of mods.reverse()) await page.keyboard.up(m);
      },
    };
    return tab;
  }

  get nativeConsole() { return true; }
  goto(url) { return this.page.goto(url); }
  reload() { return this.page.reload(); }
  evaluate(fn, arg) { return this.page.evaluate(fn, arg); }
  async screenshot({ clip, path } = {}) {
    const png = Buffer.from(await this.page.screenshot(clip ? { clip } : {}));
    if (path) writeFileSync(path, png);
    return png;
  }
  // The asynchronous clipboard reads without a paste prompt under the
  // testing preference set at launch.
  clipboardText() { return this.page.evaluate(() => navigator.clipboard.readText()); }
  async close() {
    this.closed = true;
    await this.context.close().catch(() => {});
  }
}

async function launchFirefox() {
  const puppeteer = (await import('puppeteer-core')).default;
  const desktop = await startDesktop();
  try {
    const ff = await puppeteer.launch({
      browser: 'firefox',
      executablePath: FIREFOX,
      headless: true,
      env: desktop.env,
      extraPrefsFirefox: {
        'dom.events.testing.asyncClipboard': true,  // clipboard reads without the paste prompt
        'media.autoplay.default': 0,
        'browser.shell.checkDefaultBrowser': false,
        'app.update.enabled': false,
      },
    });
    const version = await ff.version();
    return {
      engine: 'firefox',
      version: () => version,
      newTab: (options) => FirefoxTab.open(ff, options),
      close: async () => {
        await ff.close().catch(() => {});
        await desktop.close();
      },
    };
  } catch (e) {
    await desktop.close();
    throw e;
  }
}

// WebKitGTK's MiniBrowser through WebKitWebDriver and selenium-webdriver.
// Each tab is a WebDriver session of its own: a fresh MiniBrowser with an
// ephemeral profile.
//
// selenium-webdriver waits for an answer without end: every command here
// has a deadline, and a command that misses it fails naming itself. With
// ZINTAR_WEB_TRACE=1 each command's time is written to standard error.
const TRACE = process.env.ZINTAR_WEB_TRACE === '1';
function command(name, promise, deadline = 60_000) {
  const started = Date.now();
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`WebKitWebDriver did not answer "${name}" within ${deadline / 1000} s`)), deadline);
  });
  return Promise.race([promise, late]).finally(() => {
    clearTimeout(timer);
    if (TRACE) process.stderr.write(`webkit ${name}: ${Date.now() - started} ms\n`);
  });
}

class WebKitTab extends Tab {
  static async open(launch, { viewport, onMessage }) {
    const { Builder, Key, Origin } = await import('selenium-webdriver');
    const tab = new WebKitTab('webkit', onMessage);
    tab.env = launch.env;
    tab.driver = await new Builder()
      .usingServer(launch.url)
      .withCapabilities({
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
      })
      .build();
    const driver = tab.driver;
    await driver.manage().setTimeouts({ script: 120_000, pageLoad: 120_000 });
    // The window's outer size, grown until the page's viewport is the one asked for.
    let { width, height } = viewport;
    for (let i = 0; i < 3; i++) {
      await driver.manage().window().setRect({ x: 0, y: 0, width, height });
      const inner = await tab.evaluate(() => [window.innerWidth, window.innerHeight]);
      if (inner[0] === viewport.width && inner[1] === viewport.height) break;
      width += viewport.width - inner[0];
      height += viewport.height - inner[1];
    }
    const keys = { Control: Key.CONTROL, Shift: Key.SHIFT, Alt: Key.ALT, Escape: Key.ESCAPE, Enter: Key.ENTER,
      F1: Key.F1, Tab: Key.TAB, Backspace: Key.BACK_SPACE };
    tab.mouse = {
      click: (x, y) => command('click', driver.actions({ async: true })
        .move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT }).press().release().perform()),
    };
    tab.keyboard = {
      press(text) {
        const { mods, key } = chord(text);
        let a = driver.actions({ async: true });
        for (const m of mods) a = a.keyDown(keys[m]);
        a = a.keyDown(keys[key] ?? key).keyUp(keys[key] ?? key);
        for (const m of mods.reverse()) a = a.keyUp(keys[m]);
        return command(`press ${text}`, a.perform());
      },
    };
    return tab;
  }

  get nativeConsole() { return false; }
  goto(url) { return command('get', this.driver.get(url), 130_000); }
  reload() { return command('refresh', this.driver.navigate().refresh(), 130_000); }

  async evaluate(fn, arg) {
    const result = await command('execute', this.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      Promise.resolve(arguments[0]).then((arg) => (${fn})(arg)).then(
        (v) => done({ v: v === undefined ? null : v }),
        (e) => done({ e: String(e && e.stack ? e.message + '\\n' + e.stack : e) }));`, arg === undefined ? null : arg), 130_000);
    if (result && 'e' in result) throw new Error(`in the page: ${result.e}`);
    return result?.v;
  }

  async screenshot({ clip, path } = {}) {
    let png = Buffer.from(await command('screenshot', this.driver.takeScreenshot()), 'base64');
    if (clip) png = encodePng(decodePng(png), [clip.x, clip.y, clip.width, clip.height].map(Math.round));
    if (path) writeFileSync(path, png);
    return png;
  }

  // MiniBrowser keeps the clipboard on the X display: read it there (the
  // page may read the clipboard only in a player's gesture).
  async clipboardText() {
    const { code, out } = await run('xclip', ['-o', '-selection', 'clipboard'], this.env);
    if (code !== 0) throw new Error(`xclip: ${out}`);
    return out;
  }

  async close() {
    if (this.closed) return;
    this.closed = true;
    await command('quit', this.driver.quit()).catch(() => {});
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

async function launchWebKit() {
  const desktop = await startDesktop();
  let server = null;
  try {
    const port = await freePort();
    server = spawn(WEBKIT_DRIVER, [`--port=${port}`, '--host=127.0.0.1'], { env: desktop.env, stdio: ['ignore', 'pipe', 'pipe'] });
    let log = '';
    server.stdout.on('data', (d) => { log += d; });
    server.stderr.on('data', (d) => { log += d; });
    const url = `http://127.0.0.1:${port}`;
    const end = Date.now() + 20_000;
    for (;;) {
      const ready = await fetch(`${url}/status`).then((r) => r.ok, () => false);
      if (ready) break;
      if (server.exitCode !== null || Date.now() > end) throw new Error(`WebKitWebDriver did not start: ${log}`);
      await sleep(100);
    }
    const { code, out } = await run(MINIBROWSER, ['--version'], desktop.env);
    const version = code === 0 && out.trim() ? out.trim() : 'WebKitGTK MiniBrowser';
    const launch = { url, env: desktop.env };
    const tabs = new Set();
    return {
      engine: 'webkit',
      version: () => version,
      newTab: async (options) => {
        const tab = await WebKitTab.open(launch, options);
        tabs.add(tab);
        return tab;
      },
      close: async () => {
        for (const t of tabs) await t.close();
        server.kill('SIGTERM');
        await desktop.close();
      },
    };
  } catch (e) {
    server?.kill('SIGKILL');
    await desktop.close();
    throw e;
  }
}

// Starts the engine's browser (ZINTAR_WEB_ENGINE unless told).
export function launchEngine(engine = ENGINE) {
  return { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit }[engine]();
}
