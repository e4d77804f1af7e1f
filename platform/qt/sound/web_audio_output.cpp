// The Web Audio output of the game in a browser.

#include "platform/qt/sound/web_audio_output.h"

#include <emscripten.h>

namespace zintar::qt {

namespace {

// The page's audio (window.zintar.audio): one context, its master gain (every clip goes through
// it, so that a page or a test can listen to what the game plays), the
// buffers made so far and the clip playing. The context resumes at the
// player's first gesture on the page; each run of it is a session.
EM_JS(int, zintar_audio_open, (), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  const audio = {
    ctx: new Context({latencyHint: 'interactive'}),
    buffers: [],
    node: null,
    session: 0,
  };
  audio.master = audio.ctx.createGain();
  audio.master.connect(audio.ctx.destination);
  const count = () => {
    if (audio.ctx.state === 'running') audio.session += 1;
  };
  audio.ctx.addEventListener('statechange', count);
  count();
  const resume = () => {
    if (audio.ctx.state !== 'running') audio.ctx.resume();
  };
  for (const kind of ['pointerdown', 'mousedown', 'keydown', 'touchstart'])
    window.addEventListener(kind, resume, {capture: true});
  window.zintar = window.zintar || {};
  window.zintar.audio = audio;
  return 1;
});

EM_JS(void, zintar_audio_close, (), {
  const audio = window.zintar && window.zintar.audio;
  if (!audio) return;
  if (audio.node) audio.node.stop();
  audio.ctx.close();
  window.zintar.audio = undefined;
});

EM_JS(double, zintar_audio_session, (), {
  const audio = window.zintar && window.zintar.audio;
  return audio && audio.ctx.state === 'running' ? audio.session : 0;
});

// A buffer of the context made from interleaved 16-bit samples; its index.
EM_JS(int, zintar_audio_buffer, (const short* samples, int frames, int channels, int rate), {
  const audio = window.zintar && window.zintar.audio;
  const buffer = audio.ctx.createBuffer(channels, frames, rate);
  const base = samples >> 1;
  for (let c = 0; c < channels; ++c) {
    const out = buffer.getChannelData(c);
    for (let i = 0; i < frames; ++i) out[i] = HEAP16[base + i * channels + c] / 32768;
  }
  audio.buffers.push(buffer);
  return audio.buffers.length - 1;
});

// Cuts off what plays and, for an index of a buffer, plays that buffer
// from its first sample now.
EM_JS(void, zintar_audio_play, (int index), {
  const audio = window.zintar && window.zintar.audio;
  if (audio.node) {
    audio.node.stop();
    audio.node.disconnect();
    audio.node = null;
  }
  if (index < 0) return;
  const node = audio.ctx.createBufferSource();
  node.buffer = audio.buffers[index];
  node.connect(audio.master);
  node.addEventListener('ended', () => {
    if (audio.node === node) audio.node = null;
  });
  node.start();
  audio.node = node;
  if (window.zintar.onSound) window.zintar.onSound(index, audio.ctx.currentTime);
});

}  // namespace

std::unique_ptr<WebAudioOutput> WebAudioOutput::Open() {
  if (!zintar_audio_open()) return nullptr;
  return std::unique_ptr<WebAudioOutput>(new WebAudioOutput());
}

WebAudioOutput::~WebAudioOutput() { zintar_audio_close(); }

std::uint64_t WebAudioOutput::Session() const { return static_cast<std::uint64_t>(zintar_audio_session()); }

int WebAudioOutput::BufferOf(const std::shared_ptr<const Clip>& clip) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) return it->second;
  const int index = zintar_audio_buffer(clip->samples.data(), static_cast<int>(clip->Frames()), clip->channels,
                                        clip->rate);
  kept_.push_back(clip);
  buffers_.emplace(clip.get(), index);
  return index;
}

std::uint64_t WebAudioOutput::Start(std::shared_ptr<const Clip> clip) {
  // Without the player's gesture yet, or with the context held by the
  // browser, nothing plays and nothing is queued: the sound is not heard
  // late.
  if (Session() == 0) return 0;
  zintar_audio_play(clip && clip->Frames() > 0 ? BufferOf(clip) : -1);
  return 0;
}

}  // namespace zintar::qt
