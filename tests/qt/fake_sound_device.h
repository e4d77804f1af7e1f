#pragma once
// A stand-in sound device for the tests of the output policy and of the
// player on it: the test decides how it answers, and reads what it was
// asked to do.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/qt/sound/output_policy.h"

namespace zintar::qt::testing {

// What the stand-in device does when it is opened.
enum class Answer { Opens, Refuses, Stalls };

// What the device was asked to do, and how it answers; kept by the test
// while the policy owns the device.
struct DeviceScript {
  Answer answer = Answer::Opens;
  SampleFormat opensIn;  // the format it opens in while the policy's may change
  bool ownFormat = false;
  bool background = false;  // connects on a thread of its own
  bool streams = true;
  bool reportsLossAsItEnds = false;  // its thread's last report comes while it is being let go

  int opens = 0;
  int closes = 0;
  std::vector<int> retries;                         // each wait asked for, in ms
  std::vector<std::shared_ptr<const Clip>> plays;  // each cut-off, with its clip
  std::mutex mutex;                                 // the device's lock
  OutputPolicy* policy = nullptr;                   // the policy it reports to, once opened

  // Runs `f` on the device's side, with its lock held, as its thread or
  // the event loop would.
  template <typename F>
  void Report(F&& f) {
    std::lock_guard lock(mutex);
    f(*policy);
  }
};

class FakeDevice final : public SoundDevice {
 public:
  explicit FakeDevice(DeviceScript& script) : s_(script) {}
  ~FakeDevice() override {
    if (s_.reportsLossAsItEnds) s_.Report([](OutputPolicy& p) { p.Failed(); });
  }
  FakeDevice(const FakeDevice&) = delete;
  FakeDevice& operator=(const FakeDevice&) = delete;
  const char* Noun() const override { return "sound device"; }
  bool ConnectsInBackground() const override { return s_.background; }
  bool Streams() const override { return s_.streams; }
  void Lock() override { s_.mutex.lock(); }
  void Unlock() override { s_.mutex.unlock(); }
  void Open() override {
    s_.policy = policy_;
    ++s_.opens;
    if (s_.answer == Answer::Opens)
      policy_->Opened(s_.ownFormat && !policy_->FormatFixed() ? s_.opensIn : policy_->Format());
    else if (s_.answer == Answer::Refuses)
      policy_->Failed();
  }
  void Close() override { ++s_.closes; }
  void RetryAfter(int ms) override { s_.retries.push_back(ms); }
  void Play(const std::shared_ptr<const Clip>& clip) override { s_.plays.push_back(clip); }

 private:
  DeviceScript& s_;
};

}  // namespace zintar::qt::testing
