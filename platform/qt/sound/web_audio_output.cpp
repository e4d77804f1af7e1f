// The Web Audio device of the game in a browser.

#include "platform/qt/sound/web_audio_output.h"

#include <emscripten.h>

#include <QTimer>
#include <map>
#include <vector>

#include "platform/qt/sound/outputs.h"

namespace zintar::qt {

namespace {

class WebAudioDevice;
WebAudioDevice* listening = nullptr;  // the device the context's state changes go to

// Makes the page's context once (window.zintar.audio), suspended until the
// player's first gesture on the page, when it resumes. A finger's touch
// lets sound start only where it ends (pointerup, touchend), not where it
// lands, so the end of a touch resumes the context too. Each change of its
// state is told to the game. 0 where the browser has no Web Audio.
EM_JS(int, zintar_audio_open, (), {
  window.zintar = window.zintar || {};
  if (window.zintar.audio) return 1;
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  const audio = {ctx: new Context({latencyHint: 'interactive'}), buffers: [], node: null, session: 0};
  audio.master = audio.ctx.createGain();
  audio.master.connect(audio.ctx.destination);
  audio.ctx.addEventListener('statechange', () => {
    if (audio.ctx.state === 'running') audio.session += 1;
    _zintar_audio_state_changed(audio.ctx.state === 'running' ? 1 : 0);
  });
  if (audio.ctx.state === 'running') audio.session += 1;
  const resume = () => {
    if (audio.ctx.state === 'suspended') audio.ctx.resume();
  };
  for (const kind of ['pointerdown', 'mousedown', 'keydown', 'touchstart', 'pointerup', 'touchend'])
    window.addEventListener(kind, resume, {capture: true});
  window.zintar.audio = audio;
  return 1;
});

EM_JS(int, zintar_audio_running, (), {
  const audio = window.zintar && window.zintar.audio;
  return audio && audio.ctx.state === 'running' ? 1 : 0;
});

// A buffer of the context made from interleaved 16-bit samples; its index.
EM_JS(int, zintar_audio_buffer, (const short* samples, int frames, int channels, int rate), {
  const audio = window.zintar.audio;
  const buffer = audio.ctx.createBuffer(channels, frames, rate);
  const base = samples >> 1;
  for (let c = 0; c < channels; ++c) {
    const out = buffer.getChannelData(c);
    for (let i = 0; i < frames; ++i) out[i] = HEAP16[base + i * channels + c] / 32768;
  }
  audio.buffers.push(buffer);
  return audio.buffers.length - 1;
});

// Cuts off what plays and, for a buffer's index, plays that buffer from
// its first sample now; window.zintar.onSound, where the page set it, is
// told the buffer and the context's time.
EM_JS(void, zintar_audio_play, (int index), {
  const audio = window.zintar && window.zintar.audio;
  if (!audio) return;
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

class WebAudioDevice final : public SoundDevice {
 public:
  WebAudioDevice() {
    retry_.setSingleShot(true);
    QObject::connect(&retry_, &QTimer::timeout, [this] { policy_->Retry(); });
    listening = this;
  }
  ~WebAudioDevice() override {
    Close();
    if (listening == this) listening = nullptr;
  }

  const char* Noun() const override { return "browser's audio"; }
  bool ConnectsInBackground() const override { return false; }
  bool Streams() const override { return false; }

  void Open() override {
    if (!zintar_audio_open()) {
      policy_->Failed();
      return;
    }
    opening_ = true;
    if (zintar_audio_running()) StateChanged(true);
  }

  void Close() override {
    opening_ = false;
    open_ = false;
    zintar_audio_play(-1);
  }

  void RetryAfter(int ms) override { retry_.start(ms); }

  void Play(const std::shared_ptr<const Clip>& clip) override {
    zintar_audio_play(clip && clip->Frames() > 0 ? BufferOf(clip) : -1);
  }

  // The context runs (a session opens, if one was asked for) or has stopped
  // (the session ends).
  void StateChanged(bool running) {
    if (running && opening_) {
      opening_ = false;
      open_ = true;
      policy_->Opened(policy_->Format());
    } else if (!running && open_) {
      open_ = false;
      zintar_audio_play(-1);
      policy_->Failed();
    }
  }

 private:
  int BufferOf(const std::shared_ptr<const Clip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) return it->second;
    const int index =
        zintar_audio_buffer(clip->samples.data(), static_cast<int>(clip->Frames()), clip->channels, clip->rate);
    kept_.push_back(clip);
    buffers_.emplace(clip.get(), index);
    return index;
  }

  QTimer retry_;
  bool opening_ = false;  // Open was asked for and the context does not run yet
  bool open_ = false;     // a session is open
  std::map<const Clip*, int> buffers_;
  std::vector<std::shared_ptr<const Clip>> kept_;  // the clips the buffers were made from
};

}  // namespace

std::unique_ptr<SoundDevice> MakeWebAudioDevice() { return std::make_unique<WebAudioDevice>(); }

OutputChoice SystemOutput() { return {MakeWebAudioDevice, "Web Audio"}; }

}  // namespace zintar::qt

extern "C" EMSCRIPTEN_KEEPALIVE void zintar_audio_state_changed(int running) {
  if (zintar::qt::listening) zintar::qt::listening->StateChanged(running != 0);
}
