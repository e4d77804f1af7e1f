#pragma once
// The rules every sound output keeps, whatever system it plays on, written
// once: how long the game waits for the first connection, how often it
// tries again, what it tells the player, how sessions are counted, what a
// cut-off does and what becomes of a sound asked for while there is no
// device. A system's own output (PulseAudio, WASAPI, a Qt audio sink, the
// browser's Web Audio) is a SoundDevice: it only opens, writes, flushes
// and reports loss, each when the policy says.
//
// The rules:
// - The game's thread waits for the first connection no longer than a
//   short deadline, and only for a device that connects on a thread of its
//   own; the device goes on connecting after that.
// - A try that fails, or a session that ends, is tried again after 250 ms,
//   doubled after each failure up to every two seconds; a session that
//   opens sets the wait back to 250 ms.
// - One line tells the player that sound is lost when a session ends, and
//   one that it is back when the next session opens; a device that is
//   missing from the start says nothing (the game is simply silent).
// - Each connection is a session of its own, numbered from 1; 0 means none.
//   A clip started on one session is judged by the samples it handed over
//   only while that session lasts (the player goes by its clock after).
// - A new sound cuts off the one playing: the device drops what it still
//   holds and plays the new clip from its first sample, at once.
// - A sound asked for while there is no device goes by the clock and is
//   never heard late: a session that opens afterwards rests until the next
//   sound, as the sound would be over, or half over, by the time it came.
//
// Threads: the device's methods run with its lock held. The game's thread
// takes that lock (SoundDevice::Lock) for each request; a device with a
// thread of its own calls the policy's device-side methods on it with the
// lock held; a device without one (the Qt audio sink, Web Audio) calls them
// from the game's event loop.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/qt/sound/qt_sound.h"

namespace zintar::qt {

class OutputPolicy;

// One system's sound service, as the policy drives it.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // What the lines to the player call it: "sound server", "sound device".
  virtual const char* Noun() const = 0;
  // True when it connects on a thread of its own, so that the game's thread
  // may wait for it; false for one driven by the game's event loop.
  virtual bool ConnectsInBackground() const = 0;
  // True when it takes the clip sample by sample through the policy's Feed
  // (so the player can tell when the clip has been handed over); false when
  // it is handed each clip whole and schedules it itself.
  virtual bool Streams() const { return true; }
  // Holds the device's own thread off while the game's thread works with
  // the policy; nothing for a device without a thread of its own.
  virtual void Lock() {}
  virtual void Unlock() {}

  // The policy the device reports to; set once, before Open.
  void Attach(OutputPolicy& policy) { policy_ = &policy; }

  // Starts reaching the device in the policy's Format(): reports, at once
  // or later, either OutputPolicy::Opened or OutputPolicy::Failed. A device
  // that cannot play that format may open in its own while the policy's
  // FormatFixed() is false, and reports the format it opened in.
  virtual void Open() = 0;
  // Lets go of all Open made; no report follows.
  virtual void Close() = 0;
  // Calls OutputPolicy::Retry once `ms` have gone.
  virtual void RetryAfter(int ms) = 0;
  // On an open session: drops what the device holds and plays the clip from
  // its first sample at once (a streaming device takes its samples through
  // OutputPolicy::Feed); null: rests.
  virtual void Play(const std::shared_ptr<const Clip>& clip) = 0;

 protected:
  OutputPolicy* policy_ = nullptr;
};

// Where the policy's lines go: by default, the game's diagnostics.
using Say = std::function<void(const std::string& line)>;

// The sound player's output: the policy over one device.
class OutputPolicy final : public AudioOutput {
 public:
  // How the first connection stood when the start-up deadline ran out.
  enum class Opening {
    Connected,  // a session is open
    Refused,    // no device answered, or it refused the stream
    Waiting,    // a device was found but has not answered yet (a stalled server)
  };
  static constexpr int kStartDeadlineMs = 500;
  static constexpr int kFirstRetryMs = 250;
  static constexpr int kLongestRetryMs = 2000;

  OutputPolicy(std::unique_ptr<SoundDevice> device, ClipSource& source, Say say = {});
  ~OutputPolicy() override;
  OutputPolicy(const OutputPolicy&) = delete;
  OutputPolicy& operator=(const OutputPolicy&) = delete;

  // Opens the device in `format` and waits for it up to the deadline (not
  // at all for a device without a thread of its own). A device that opened
  // in a format of its own by then sets `format` and the source's format;
  // from then on the format is fixed. The source must outlive the policy.
  Opening Begin(SampleFormat& format, int deadlineMs = kStartDeadlineMs);

  std::uint64_t Start(std::shared_ptr<const Clip> clip) override;
  std::uint64_t Session() const override { return session_.load(); }
  bool CountsSamples() const override { return streams_; }
  const char* Noun() const { return noun_; }

  // The device's side, with its lock held.
  const SampleFormat& Format() const { return format_; }
  bool FormatFixed() const { return formatFixed_; }
  // A session has opened, in `format`.
  void Opened(const SampleFormat& format);
  // A try has failed, or the session has ended.
  void Failed();
  // The wait after a failure is over: the device is let go and opened again.
  void Retry();
  // Up to `maxBytes` of the current clip's next samples, whole frames, when
  // the clip plays on this session; 0 when there is nothing to hand over.
  qint64 Feed(char* data, qint64 maxBytes);
  // Fills `maxBytes` with Feed and silence after it.
  qint64 FeedWithSilence(char* data, qint64 maxBytes);
  // True while the clip of this session has samples left to hand over.
  bool Sounding() const;

 private:
  bool ClipOnThisSession() const { return clipSession_ != 0 && clipSession_ == session_.load(); }
  void Settle(Opening how);

  std::unique_ptr<SoundDevice> device_;
  ClipSource& source_;
  Say say_;
  const char* noun_;
  bool streams_;

  // With the device's lock held:
  SampleFormat format_;
  bool formatFixed_ = false;
  std::uint64_t sessions_ = 0;     // the sessions opened so far
  std::uint64_t clipSession_ = 0;  // the session the source's clip plays on; 0: by the clock
  bool lostSaid_ = false;          // the loss was told and the return not yet
  bool retryArmed_ = false;
  int retryMs_ = kFirstRetryMs;
  bool leaving_ = false;  // the player is going: the device's reports change nothing

  std::atomic<std::uint64_t> session_{0};  // read by the game's thread

  // How the first connection went, handed to Begin.
  std::mutex settleMutex_;
  std::condition_variable settled_;
  bool hasSettled_ = false;
  Opening settledAs_ = Opening::Waiting;
};

}  // namespace zintar::qt
