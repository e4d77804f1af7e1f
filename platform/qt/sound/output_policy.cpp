// The rules every sound output keeps, over the device of one system.

#include "platform/qt/sound/output_policy.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/qt/qt_diagnostics.h"

namespace zintar::qt {

namespace {

// The device's lock for one request of the game's thread.
class DeviceLock {
 public:
  explicit DeviceLock(SoundDevice& device) : device_(device) { device_.Lock(); }
  ~DeviceLock() { device_.Unlock(); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SoundDevice& device_;
};

}  // namespace

OutputPolicy::OutputPolicy(std::unique_ptr<SoundDevice> device, ClipSource& source, Say say)
    : device_(std::move(device)),
      source_(source),
      say_(say ? std::move(say) : Say(&TellPlayer)),
      noun_(device_->Noun()),
      streams_(device_->Streams()) {
  device_->Attach(*this);
}

OutputPolicy::~OutputPolicy() {
  // The device's thread may still report while it ends (the server going
  // away just then): from here on its reports change nothing, and it is let
  // go while it can still be reached. Its thread, timers and callbacks end
  // with it, before anything they reach of the policy.
  {
    DeviceLock lock(*device_);
    leaving_ = true;
  }
  device_.reset();
}

OutputPolicy::Opening OutputPolicy::Begin(SampleFormat& format, int deadlineMs) {
  {
    DeviceLock lock(*device_);
    format_ = format;
    device_->Open();
  }
  if (device_->ConnectsInBackground()) {
    std::unique_lock lock(settleMutex_);
    settled_.wait_for(lock, std::chrono::milliseconds(deadlineMs), [&] { return hasSettled_; });
  }
  Opening how = Opening::Waiting;
  {
    std::lock_guard lock(settleMutex_);
    if (hasSettled_) how = settledAs_;
  }
  DeviceLock lock(*device_);
  formatFixed_ = true;
  format = format_;
  return how;
}

void OutputPolicy::Settle(Opening how) {
  {
    std::lock_guard lock(settleMutex_);
    if (hasSettled_) return;
    hasSettled_ = true;
    settledAs_ = how;
  }
  settled_.notify_all();
}

std::uint64_t OutputPolicy::Start(std::shared_ptr<const Clip> clip) {
  DeviceLock lock(*device_);
  source_.Start(clip);
  const std::uint64_t session = session_.load();
  clipSession_ = session;
  // A cut-off: what the device still holds of the last sound is dropped and
  // the new one goes out at once. Without a session nothing goes to the
  // device: the clip goes by the clock.
  if (session != 0) device_->Play(source_.Sounding() ? clip : nullptr);
  return session;
}

void OutputPolicy::Opened(const SampleFormat& format) {
  if (leaving_) return;
  if (!(format == format_)) {
    if (formatFixed_) {
      // The player's clips are decoded in its format: a device that now
      // takes another one cannot play them.
      device_->Close();
      Failed();
      return;
    }
    format_ = format;
    source_.SetFormat(format);
  }
  retryMs_ = kFirstRetryMs;
  session_ = ++sessions_;
  if (lostSaid_) {
    say_(std::string("Zintar: the ") + noun_ + " is back; sounds play again");
    lostSaid_ = false;
  }
  Settle(Opening::Connected);
}

void OutputPolicy::Failed() {
  if (leaving_) return;
  if (session_.exchange(0) != 0 && !lostSaid_) {
    say_(std::string("Zintar: the ") + noun_ + " has gone; the game plays on without sound until it is back");
    lostSaid_ = true;
  }
  Settle(Opening::Refused);
  if (retryArmed_) return;
  retryArmed_ = true;
  device_->RetryAfter(retryMs_);
  retryMs_ = std::min(retryMs_ * 2, kLongestRetryMs);
}

void OutputPolicy::Retry() {
  if (leaving_) return;
  retryArmed_ = false;
  device_->Close();
  device_->Open();
}

qint64 OutputPolicy::Feed(char* data, qint64 maxBytes) {
  return ClipOnThisSession() ? source_.ReadClip(data, maxBytes) : 0;
}

qint64 OutputPolicy::FeedWithSilence(char* data, qint64 maxBytes) {
  const qint64 bytesPerFrame = format_.BytesPerFrame();
  if (bytesPerFrame <= 0) return 0;
  const qint64 whole = maxBytes / bytesPerFrame * bytesPerFrame;
  const qint64 clip = Feed(data, whole);
  return clip + ClipSource::Silence(format_, data + clip, whole - clip);
}

bool OutputPolicy::Sounding() const { return ClipOnThisSession() && source_.Sounding(); }

}  // namespace zintar::qt
