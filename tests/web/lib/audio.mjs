// Listens to what the game plays: a tap on the page's audio graph. Every
// clip the game plays goes through window.zintar.audio.master on its way to
// the speakers; the tap takes the master's output too, measures each block
// of samples, and keeps the blocks that carry sound, with their time on the
// audio context's clock. It also records each clip's start as the game
// reports it (window.zintar.onSound).

// Installs the tap once the game's audio exists. The tap's own output is
// silenced: the player hears nothing twice.
export async function tapAudio(page) {
  await page.waitForFunction(() => !!window.zintar?.audio?.master, null, { timeout: 30_000 });
  await page.evaluate(() => {
    const audio = window.zintar.audio;
    const tap = { blocks: 0, loud: [], starts: [], sampleRate: audio.ctx.sampleRate };
    const listener = audio.ctx.createScriptProcessor(1024, 2, 1);
    const mute = audio.ctx.createGain();
    mute.gain.value = 0;
    audio.master.connect(listener);
    listener.connect(mute);
    mute.connect(audio.ctx.destination);
    listener.onaudioprocess = (e) => {
      tap.blocks += 1;
      let sum = 0, peak = 0, n = 0;
      for (let c = 0; c < e.inputBuffer.numberOfChannels; c++) {
        const data = e.inputBuffer.getChannelData(c);
        for (let i = 0; i < data.length; i++) {
          sum += data[i] * data[i];
          peak = Math.max(peak, Math.abs(data[i]));
        }
        n += data.length;
      }
      const rms = Math.sqrt(sum / n);
      // A block at least this loud carries sound: -60 dBFS.
      if (rms >= 0.001) tap.loud.push({ time: e.playbackTime, end: e.playbackTime + e.inputBuffer.duration, rms, peak });
    };
    const before = window.zintar.onSound;
    window.zintar.onSound = (index, time) => {
      tap.starts.push({ index, time, duration: audio.buffers[index]?.duration ?? null });
      if (before) before(index, time);
    };
    window.zintarTap = { tap, listener, mute };
  });
}

// What the tap has heard so far: { now (the context's time), state,
// blocks, loud: [{time, end, rms, peak}], starts: [{index, time, duration}] }.
export function heard(page) {
  return page.evaluate(() => {
    const { tap } = window.zintarTap;
    const ctx = window.zintar.audio.ctx;
    return { now: ctx.currentTime, state: ctx.state, blocks: tap.blocks, loud: tap.loud.slice(), starts: tap.starts.slice() };
  });
}

// The audio context's clock now.
export function audioNow(page) {
  return page.evaluate(() => window.zintar.audio.ctx.currentTime);
}
