// The sound player's output written straight to a PulseAudio server, which
// may come and go.

#include "platform/qt/sound/pulse_output.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/qt/sound/qt_sound.h"

namespace zintar::qt {

namespace {

// What the server keeps buffered of a playing clip, and the least it asks
// for at a time. The first samples of a sound go out with no wait behind
// this buffer; it only bounds how long the client thread may be late
// before the sound has a gap.
constexpr pa_usec_t kTargetUs = 30'000;
constexpr pa_usec_t kRequestUs = 10'000;

// The wait before connecting again after a connection is lost or refused;
// doubled after each failure up to the longest.
constexpr int kFirstRetryMs = 250;
constexpr int kLongestRetryMs = 2000;

// Runs an operation whose answer nobody waits for.
void Forget(pa_operation* op) {
  if (op) pa_operation_unref(op);
}

}  // namespace

std::unique_ptr<PulseOutput> PulseOutput::Open(ClipSource& source, int rate, int channels, int deadlineMs) {
  const pa_sample_spec format{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(rate), static_cast<std::uint8_t>(channels)};
  if (!pa_sample_spec_valid(&format)) return nullptr;
  std::unique_ptr<PulseOutput> out(new PulseOutput(source));
  out->rate_ = rate;
  out->channels_ = channels;
  out->frameBytes_ = pa_frame_size(&format);
  out->targetBytes_ = pa_usec_to_bytes(kTargetUs, &format);
  out->retryMs_ = kFirstRetryMs;
  out->loop_ = pa_threaded_mainloop_new();
  if (!out->loop_) return nullptr;
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(out->loop_);
  out->retry_ = api->time_new(api, nullptr, &PulseOutput::OnRetry, out.get());  // disarmed
  if (!out->retry_) return nullptr;

  pa_threaded_mainloop_lock(out->loop_);
  if (pa_threaded_mainloop_start(out->loop_) < 0) {
    pa_threaded_mainloop_unlock(out->loop_);
    return nullptr;
  }
  out->ConnectLocked();
  pa_threaded_mainloop_unlock(out->loop_);

  // The game waits for the connection no longer than the deadline; the
  // client library's thread goes on with it afterwards.
  std::unique_lock lock(out->settleMutex_);
  out->settled_.wait_for(lock, std::chrono::milliseconds(deadlineMs), [&] { return out->hasSettled_; });
  out->opening_ = out->hasSettled_ ? out->settledAs_ : Opening::Waiting;
  return out;
}

PulseOutput::~PulseOutput() {
  if (!loop_) return;
  pa_threaded_mainloop_stop(loop_);  // no callback runs from here on
  if (retry_) pa_threaded_mainloop_get_api(loop_)->time_free(retry_);
  ReleaseLocked();
  pa_threaded_mainloop_free(loop_);
}

void PulseOutput::Settle(Opening how) {
  {
    std::lock_guard lock(settleMutex_);
    if (hasSettled_) return;
    hasSettled_ = true;
    settledAs_ = how;
  }
  settled_.notify_all();
}

void PulseOutput::ConnectLocked() {
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Zintar");
  if (!context_) {
    LostLocked();
    return;
  }
  pa_context_set_state_callback(context_, &PulseOutput::OnContextState, this);
  // No server is started for the game: without one it is silent.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) LostLocked();
}

void PulseOutput::OpenStreamLocked() {
  const pa_sample_spec format{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(rate_), static_cast<std::uint8_t>(channels_)};
  stream_ = pa_stream_new(context_, "Zintar sounds", &format, nullptr);
  if (!stream_) {
    LostLocked();
    return;
  }
  corked_ = true;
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
  if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) LostLocked();
}

void PulseOutput::LostLocked() {
  if (session_.exchange(0) != 0) {
    std::fputs("Zintar: the sound server has gone; the game plays on without sound until it is back\n", stderr);
    lostSaid_ = true;
  }
  Settle(Opening::Refused);
  if (retryArmed_) return;
  // The context and stream are let go at the next try, not inside their
  // own callbacks.
  retryArmed_ = true;
  timeval when{};
  pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(retryMs_) * 1000);
  pa_threaded_mainloop_get_api(loop_)->time_restart(retry_, &when);
  retryMs_ = std::min(retryMs_ * 2, kLongestRetryMs);
}

void PulseOutput::ReleaseLocked() {
  if (stream_) {
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }
  if (context_) {
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
}

std::uint64_t PulseOutput::Start(std::shared_ptr<const Clip> clip) {
  pa_threaded_mainloop_lock(loop_);
  source_.Start(std::move(clip));
  const std::uint64_t session = session_.load();
  if (session != 0) {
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
  return session;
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
  if (context != out->context_) return;
  const pa_context_state_t state = pa_context_get_state(context);
  if (state == PA_CONTEXT_READY)
    out->OpenStreamLocked();
  else if (!PA_CONTEXT_IS_GOOD(state))
    out->LostLocked();
}

void PulseOutput::OnStreamState(pa_stream* stream, void* self) {
  auto* out = static_cast<PulseOutput*>(self);
  if (stream != out->stream_) return;
  const pa_stream_state_t state = pa_stream_get_state(stream);
  if (state == PA_STREAM_READY) {
    out->retryMs_ = kFirstRetryMs;
    out->session_ = ++out->sessions_;
    if (out->lostSaid_) {
      std::fputs("Zintar: the sound server is back; sounds play again\n", stderr);
      out->lostSaid_ = false;
    }
    out->Settle(Opening::Connected);
  } else if (!PA_STREAM_IS_GOOD(state)) {
    out->LostLocked();
  }
}

// While the stream is paused nothing is handed over: a clip of a session
// that has gone, or one the game plays on by its clock, is not heard late.
void PulseOutput::OnWritable(pa_stream*, std::size_t bytes, void* self) {
  auto* out = static_cast<PulseOutput*>(self);
  if (!out->corked_) out->WriteLocked(bytes);
}

// The buffer ran dry: once the clip has been handed over whole, the sound
// is over and the stream pauses until the next one.
void PulseOutput::OnUnderflow(pa_stream*, void* self) {
  auto* out = static_cast<PulseOutput*>(self);
  if (!out->source_.Sounding()) out->CorkLocked(true);
}

void PulseOutput::OnRetry(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self) {
  auto* out = static_cast<PulseOutput*>(self);
  api->time_restart(event, nullptr);
  out->retryArmed_ = false;
  out->ReleaseLocked();
  out->ConnectLocked();
}

}  // namespace zintar::qt
