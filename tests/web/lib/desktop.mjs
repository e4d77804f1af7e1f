// A desktop of the tests' own for a browser that needs one: an X display
// (Xvfb) and a sound server (PulseAudio with a null sink), both private to
// one browser and gone with it. Firefox draws WebGL only with a display,
// and starts an audio context only with a sound server to play to (without
// one it stays "suspended" after the player's click); WebKit's audio clock
// runs without one, its sound going nowhere. The null sink is a sound card
// for both.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

// Waits until `child` writes a line matching `pattern` on `stream`; fails
// when it exits first or the deadline passes.
function awaitLine(child, stream, pattern, what, timeout = 20_000) {
  return new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error(`${what} did not start within ${timeout / 1000} s: ${text}`)), timeout);
    child[stream].on('data', (chunk) => {
      text += chunk;
      const m = pattern.exec(text);
      if (m) {
        clearTimeout(timer);
        resolve(m);
      }
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`${what} ended (${code}) before it was ready: ${text}`));
    });
  });
}

async function stop(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const gone = new Promise((r) => child.once('exit', r));
  child.kill('SIGTERM');
  await Promise.race([gone, sleep(3000)]);
  if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
}

// Starts Xvfb on a free display, 24-bit, as big as a desktop, and PulseAudio
// with its null sink "nullsink" as the only output, in a runtime folder of
// its own. Resolves to { env, display, runtimeDir, close() }: `env` is what a
// browser needs in its environment to use both.
export async function startDesktop({ width = 1280, height = 1024 } = {}) {
  const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let pulse = null;
  const runtimeDir = mkdtempSync(join(tmpdir(), 'zintar-desktop-'));  // 0700, as PulseAudio asks
  const close = async () => {
    await stop(pulse);
    await stop(xvfb);
    rmSync(runtimeDir, { recursive: true, force: true });
  };
  try {
    const [, number] = await awaitLine(xvfb, 'stdout', /^(\d+)\n/, 'Xvfb');
    const display = `:${number}`;
    const env = { ...process.env, DISPLAY: display, XDG_RUNTIME_DIR: runtimeDir };
    delete env.PULSE_SERVER;
    pulse = spawn('pulseaudio', ['--daemonize=no', '-n', '--exit-idle-time=-1', '--disallow-exit',
      '--load=module-null-sink sink_name=nullsink', '--load=module-native-protocol-unix', '--log-target=stderr'],
    { env, stdio: ['ignore', 'pipe', 'pipe'] });
    pulse.stdout.resume();
    // Ready once its socket answers.
    const end = Date.now() + 20_000;
    for (;;) {
      const info = await run('pactl', ['info'], env);
      if (info.code === 0 && /Default Sink: nullsink/.test(info.out)) break;
      if (pulse.exitCode !== null || Date.now() > end) throw new Error(`PulseAudio did not start: ${info.out}`);
      await sleep(100);
    }
    return { env, display, runtimeDir, close };
  } catch (e) {
    await close();
    throw e;
  }
}

// Runs a command to its end: { code, out } with standard output and error.
export function run(command, args, env = process.env, input = null) {
  return new Promise((resolve) => {
    const child = spawn(command, args, { env, stdio: [input === null ? 'ignore' : 'pipe', 'pipe', 'pipe'] });
    let out = '';
    child.stdout.on('data', (d) => { out += d; });
    child.stderr.on('data', (d) => { out += d; });
    child.on('error', (e) => resolve({ code: -1, out: String(e) }));
    child.on('exit', (code) => resolve({ code, out }));
    if (input !== null) child.stdin.end(input);
  });
}
