#pragma once
// The sound player's output on Windows, written straight to the Windows
// audio engine (WASAPI, shared mode) rather than through Qt Multimedia:
// the twin of pulse_output.h, built on the same design.
//
// A thread of its own owns the audio client and serves the engine from the
// current clip each time the engine asks (event-driven), about 30 ms ahead,
// whatever the game's event loop is doing. Between sounds the stream is
// stopped, so an idle game does not wake at all. A new sound drops what the
// engine still holds of the one it cuts off and starts at once: the game's
// thread only hands over the clip and wakes the output's thread.
//
// A device that comes and goes: when the default device goes away (the
// headset unplugged, the audio service restarted), the output says so once
// on standard error, the game plays on by its clock, and the output tries
// again, a little less often each time, up to every two seconds; when it
// reaches a device again it says so and the next sound is heard. The game
// waits for the first device no longer than a short deadline at start-up.
// Each time the output reaches a device is a session of its own.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/qt/sound/qt_sound.h"

namespace zintar::qt {

class WasapiOutput final : public AudioOutput {
 public:
  // The longest the game's thread waits for the first device.
  static constexpr int kStartDeadlineMs = 500;

  // Starts the output's thread, which opens the default render device in
  // `format` (converted by the engine where the device mixes another), or
  // else in the device's own mix format, which `format` and the source then
  // take; waits for that up to the deadline. Null only when the thread
  // cannot start. The source must outlive the output.
  static std::unique_ptr<WasapiOutput> Open(ClipSource& source, SampleFormat& format,
                                            int deadlineMs = kStartDeadlineMs);
  ~WasapiOutput() override;
  WasapiOutput(const WasapiOutput&) = delete;
  WasapiOutput& operator=(const WasapiOutput&) = delete;

  std::uint64_t Start(std::shared_ptr<const Clip> clip) override;
  std::uint64_t Session() const override { return session_.load(); }

 private:
  struct Device;  // the audio client and what goes with it; on the output's thread alone

  explicit WasapiOutput(ClipSource& source);
  void Run();
  // On the output's thread: reaches the default device in the player's
  // format (or, before Open has returned, in the device's mix format).
  bool Connect();
  void Lost();
  // With the lock held: hands the engine what it has room for of the clip.
  bool Serve();
  // With the lock held: drops what the engine holds and starts the clip.
  bool Restart();
  void Settle();

  ClipSource& source_;
  SampleFormat format_;
  std::unique_ptr<Device> device_;
  std::thread thread_;
  void* wake_ = nullptr;  // an event: a new clip, or the end
  std::atomic<bool> quit_{false};
  std::atomic<std::uint64_t> session_{0};
  std::uint64_t sessions_ = 0;
  bool lostSaid_ = false;

  // Guards the source's clip and the pending restart against the thread's
  // writes, so that no sample of a new clip goes out before the flush.
  std::mutex mutex_;
  bool restart_ = false;

  // How the first attempt went, handed to Open. Guards format_ too: the
  // thread may take the device's mix format only until Open has returned.
  std::mutex settleMutex_;
  std::condition_variable settled_;
  bool hasSettled_ = false;
  bool formatFixed_ = false;
};

}  // namespace zintar::qt
