// The sound player's output written straight to a PulseAudio server.

#include "platform/qt/pulse_output.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

#include "platform/qt/qt_sound.h"

namespace zintar::qt {

namespace {

// What the server keeps buffered of a playing clip, and the least it asks
// for at a time. The first samples of a sound go out with no wait behind
// this buffer; it only bounds how long the client thread may be late
// before the sound has a gap.
constexpr pa_usec_t kTargetUs = 30'000;
constexpr pa_usec_t kRequestUs = 10'000;

// Runs an operation whose answer nobody waits for.
void Forget(pa_operation* op) {
  if (op) pa_operation_unref(op);
}

}  // namespace

std::unique_ptr<PulseOutput> PulseOutput::Open(ClipSource& source, int rate, int channels) {
  std::unique_ptr<PulseOutput> out(new PulseOutput(source));
  if (!out->Connect(rate, channels)) return nullptr;
  return out;
}

bool PulseOutput::Connect(int rate, int channels) {
  const pa_sample_spec format{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(rate), static_cast<std::uint8_t>(channels)};
  if (!pa_sample_spec_valid(&format)) return false;
  frameBytes_ = pa_frame_size(&format);
  targetBytes_ = pa_usec_to_bytes(kTargetUs, &format);

  loop_ = pa_threaded_mainloop_new();
  if (!loop_) return false;
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Zintar");
  if (!context_) return false;
  pa_context_set_state_callback(context_, &PulseOutput::OnContextState, this);
  // No server is started for the game: without one it is silent.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;

  pa_threaded_mainloop_lock(loop_);
  if (pa_threaded_mainloop_start(loop_) < 0) {
    pa_threaded_mainloop_unlock(loop_);
    return false;
  }
  bool ok = true;
  for (;;) {
    const pa_context_state_t state = pa_context_get_state(context_);
    if (state == PA_CONTEXT_READY) break;
    if (!PA_CONTEXT_IS_GOOD(state)) {
      ok = false;
      break;
    }
    pa_threaded_mainloop_wait(loop_);
  }
  if (ok) stream_ = pa_stream_new(context_, "Zintar sounds", &format, nullptr);
  if (stream_) {
    pa_stream_set_state_callback(stream_, &PulseOutput::OnStreamState, this);
    pa_stream_set_write_callback(stream_, &PulseOutput::OnWritable, this);
    pa_stream_set_underflow_callback(stream_, &PulseOutput::OnUnderflow, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(targetBytes_);
    attr.prebuf = static_cast<std::uint32_t>(frameBytes_);  // a sound starts with its first sample
    attr.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(kRequestUs, &format));
    attr.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    ok = pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) == 0;
    while (ok) {
      const pa_stream_state_t state = pa_stream_get_state(stream_);
      if (state == PA_STREAM_READY) break;
      if (!PA_STREAM_IS_GOOD(state))
        ok = false;
      else
        pa_threaded_mainloop_wait(loop_);
    }
  } else {
    ok = false;
  }
  pa_threaded_mainloop_unlock(loop_);
  return ok;
}

PulseOutput::~PulseOutput() {
  if (loop_) pa_threaded_mainloop_stop(loop_);
  if (stream_) {
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
  }
  if (context_) {
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
  }
  if (loop_) pa_threaded_mainloop_free(loop_);
}

void PulseOutput::Start(std::shared_ptr<const Clip> clip) {
  pa_threaded_mainloop_lock(loop_);
  source_.Start(std::move(clip));
  if (Working()) {
    // What the server holds of the sound cut off is dropped; the new one
    // goes out at once, a buffer's worth ahead.
    Forget(pa_stream_flush(stream_, nullptr, nullptr));
    if (source_.Sounding()) {
      WriteLocked(targetBytes_);
      CorkLocked(false);
    } else {
      CorkLocked(true);
    }
  }
  pa_threaded_mainloop_unlock(loop_);
}

void PulseOutput::WriteLocked(std::size_t bytes) {
  while (bytes >= frameBytes_ && source_.Sounding()) {
    void* data = nullptr;
    std::size_t room = bytes;
    if (pa_stream_begin_write(stream_, &data, &room) < 0 || !data || room < frameBytes_) return;
    const qint64 n = source_.ReadClip(static_cast<char*>(data), static_cast<qint64>(std::min(room, bytes)));
    if (n <= 0) {
      pa_stream_cancel_write(stream_);
      return;
    }
    if (pa_stream_write(stream_, data, static_cast<std::size_t>(n), nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
    bytes -= static_cast<std::size_t>(n);
  }
}

void PulseOutput::CorkLocked(bool cork) {
  if (corked_ == cork) return;
  corked_ = cork;
  Forget(pa_stream_cork(stream_, cork ? 1 : 0, nullptr, nullptr));
}

void PulseOutput::OnContextState(pa_context* context, void* self) {
  auto* out = static_cast<PulseOutput*>(self);
  if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) out->failed_ = true;
  pa_threaded_mainloop_signal(out->loop_, 0);
}

void PulseOutput::OnStreamState(pa_stream* stream, void* self) {
  auto* out = static_cast<PulseOutput*>(self);
  if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) out->failed_ = true;
  pa_threaded_mainloop_signal(out->loop_, 0);
}

void PulseOutput::OnWritable(pa_stream*, std::size_t bytes, void* self) {
  static_cast<PulseOutput*>(self)->WriteLocked(bytes);
}

// The buffer ran dry: once the clip has been handed over whole, the sound
// is over and the stream pauses until the next one.
void PulseOutput::OnUnderflow(pa_stream*, void* self) {
  auto* out = static_cast<PulseOutput*>(self);
  if (!out->source_.Sounding()) out->CorkLocked(true);
}

}  // namespace zintar::qt
