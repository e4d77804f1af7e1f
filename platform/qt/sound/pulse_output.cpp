// The sound player's output written straight to a PulseAudio server, which
// may come and go.

#include "platform/qt/sound/pulse_output.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/qt/sound/outputs.h"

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

// Everything below runs with the loop locked: on the loop's thread inside
// its callbacks, or on the game's thread through Lock.
class PulseDevice final : public SoundDevice {
 public:
  explicit PulseDevice(PulseHold hold) : hold_(std::move(hold)) {}
  ~PulseDevice() override {
    if (!loop_) return;
    pa_threaded_mainloop_stop(loop_);  // no callback runs from here on
    if (retry_) pa_threaded_mainloop_get_api(loop_)->time_free(retry_);
    Close();
    pa_threaded_mainloop_free(loop_);
  }
  PulseDevice(const PulseDevice&) = delete;
  PulseDevice& operator=(const PulseDevice&) = delete;

  // Starts the client library's thread; false when it cannot run.
  bool Run() {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return false;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    retry_ = api->time_new(api, nullptr, &PulseDevice::OnRetry, this);  // disarmed
    return retry_ && pa_threaded_mainloop_start(loop_) >= 0;
  }

  const char* Noun() const override { return "sound server"; }
  bool ConnectsInBackground() const override { return true; }
  void Lock() override { pa_threaded_mainloop_lock(loop_); }
  void Unlock() override { pa_threaded_mainloop_unlock(loop_); }

  void Open() override {
    const SampleFormat& f = policy_->Format();
    spec_ = pa_sample_spec{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(f.rate), static_cast<std::uint8_t>(f.channels)};
    if (f.type != SampleFormat::Type::Int16 || !pa_sample_spec_valid(&spec_)) {
      policy_->Failed();
      return;
    }
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Zintar");
    if (!context_) {
      policy_->Failed();
      return;
    }
    pa_context_set_state_callback(context_, &PulseDevice::OnContextState, this);
    // No server is started for the game: without one it is silent.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) Lost();
  }

  void Close() override {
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
    ready_ = false;
  }

  void RetryAfter(int ms) override {
    timeval when{};
    pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(ms) * 1000);
    pa_threaded_mainloop_get_api(loop_)->time_restart(retry_, &when);
  }

  void Play(const std::shared_ptr<const Clip>& clip) override {
    if (!ready_) return;
    // What the server holds of the sound cut off is dropped; the new one
    // goes out at once, a buffer's worth ahead.
    Forget(pa_stream_flush(stream_, nullptr, nullptr));
    ++plays_;
    if (clip) {
      Write(pa_usec_to_bytes(kTargetUs, &spec_));
      Cork(false);
    } else {
      Cork(true);
    }
  }

 private:
  // The context or stream has failed. The policy lets them go at its next
  // try, not inside their own callbacks.
  void Lost() {
    ready_ = false;
    policy_->Failed();
  }

  void OpenStream() {
    stream_ = pa_stream_new(context_, "Zintar sounds", &spec_, nullptr);
    if (!stream_) {
      Lost();
      return;
    }
    corked_ = true;
    pa_stream_set_state_callback(stream_, &PulseDevice::OnStreamState, this);
    pa_stream_set_write_callback(stream_, &PulseDevice::OnWritable, this);
    pa_stream_set_underflow_callback(stream_, &PulseDevice::OnUnderflow, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kTargetUs, &spec_));
    attr.prebuf = static_cast<std::uint32_t>(pa_frame_size(&spec_));  // a sound starts with its first sample
    attr.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(kRequestUs, &spec_));
    attr.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) Lost();
  }

  // Hands the server up to `bytes` of the clip.
  void Write(std::size_t bytes) {
    const std::size_t frameBytes = pa_frame_size(&spec_);
    while (bytes >= frameBytes && policy_->Sounding()) {
      void* data = nullptr;
      std::size_t room = bytes;
      if (pa_stream_begin_write(stream_, &data, &room) < 0 || !data || room < frameBytes) return;
      const qint64 n = policy_->Feed(static_cast<char*>(data), static_cast<qint64>(std::min(room, bytes)));
      if (n <= 0) {
        pa_stream_cancel_write(stream_);
        return;
      }
      if (pa_stream_write(stream_, data, static_cast<std::size_t>(n), nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
      bytes -= static_cast<std::size_t>(n);
    }
  }

  void Cork(bool cork) {
    if (corked_ == cork) return;
    corked_ = cork;
    Forget(pa_stream_cork(stream_, cork ? 1 : 0, nullptr, nullptr));
  }

  static void OnContextState(pa_context* context, void* self) {
    auto* d = static_cast<PulseDevice*>(self);
    if (context != d->context_) return;
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY)
      d->OpenStream();
    else if (!PA_CONTEXT_IS_GOOD(state))
      d->Lost();
  }

  static void OnStreamState(pa_stream* stream, void* self) {
    auto* d = static_cast<PulseDevice*>(self);
    if (stream != d->stream_) return;
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) {
      d->ready_ = true;
      d->policy_->Opened(d->policy_->Format());
    } else if (!PA_STREAM_IS_GOOD(state)) {
      d->Lost();
    }
  }

  // While the stream is paused nothing is handed over.
  static void OnWritable(pa_stream*, std::size_t bytes, void* self) {
    auto* d = static_cast<PulseDevice*>(self);
    if (d->hold_) d->hold_(PulseMoment::Writable);
    if (!d->corked_) d->Write(bytes);
  }

  // The buffer ran dry. The report tells how the server stood when it was
  // sent, not now: a thread held up meanwhile may since have handed over
  // the rest of the clip, which the server now plays. So the server is
  // asked where it stands, and the stream pauses only once it holds
  // nothing more and the clip has nothing left; a clip handed over after
  // the report plays on, and when it runs dry in turn the server reports
  // that too.
  static void OnUnderflow(pa_stream* stream, void* self) {
    auto* d = static_cast<PulseDevice*>(self);
    if (d->hold_) d->hold_(PulseMoment::Underflow);
    if (stream != d->stream_ || d->corked_ || d->policy_->Sounding()) return;
    d->askedAt_ = d->plays_;
    Forget(pa_stream_update_timing_info(stream, &PulseDevice::OnWhereItStands, self));
  }

  // The server's answer, which comes after it has taken everything written
  // before the question. A sound started since then is not paused by it.
  static void OnWhereItStands(pa_stream* stream, int success, void* self) {
    auto* d = static_cast<PulseDevice*>(self);
    if (!success || stream != d->stream_ || d->askedAt_ != d->plays_ || d->policy_->Sounding()) return;
    const pa_timing_info* at = pa_stream_get_timing_info(stream);
    // Where the server cannot tell, the report is taken as it came.
    const bool known = at && !at->read_index_corrupt && !at->write_index_corrupt;
    if (!known || at->read_index >= at->write_index) d->Cork(true);
  }

  static void OnRetry(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self) {
    api->time_restart(event, nullptr);
    static_cast<PulseDevice*>(self)->policy_->Retry();
  }

  PulseHold hold_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_time_event* retry_ = nullptr;
  pa_sample_spec spec_{PA_SAMPLE_S16LE, 44100, 2};
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  bool ready_ = false;  // the stream is ready: a session is open
  bool corked_ = true;
  // Sounds started, and how many had started when the server was last
  // asked where it stands.
  std::uint64_t plays_ = 0;
  std::uint64_t askedAt_ = 0;
};

}  // namespace

std::unique_ptr<SoundDevice> MakePulseDevice() { return MakePulseDeviceWith({}); }

OutputChoice SystemOutput() { return {MakePulseDevice, "PulseAudio"}; }

std::unique_ptr<SoundDevice> MakePulseDeviceWith(PulseHold hold) {
  auto device = std::make_unique<PulseDevice>(std::move(hold));
  if (!device->Run()) return nullptr;
  return device;
}

}  // namespace zintar::qt
