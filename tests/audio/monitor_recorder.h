#pragma once
// Records an audio server's null sink ("nullsink") through its monitor with
// parec, and notes for every chunk read the time it arrived: a recorded
// frame's time is then known to within the monitor's own latency, as the
// latest moment it can have been played. Used to time sounds from the
// moment the game asked for them to the moment they were heard.
//
// PULSE_SERVER (or the user's own server) says which server is recorded.
// Times are CLOCK_MONOTONIC nanoseconds.

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

namespace zintar::audio {

std::int64_t MonotonicNs();

class MonitorRecorder {
 public:
  MonitorRecorder() = default;
  MonitorRecorder(const MonitorRecorder&) = delete;
  MonitorRecorder& operator=(const MonitorRecorder&) = delete;
  ~MonitorRecorder() { Stop(); }

  // Starts parec; false when it cannot be started.
  bool Start();
  // Ends the recording. What was recorded stays readable.
  void Stop();
  // Takes a recording made elsewhere instead (a test's): interleaved 16-bit
  // stereo samples, and for each chunk as it arrived, the frame it ended at
  // and the time it arrived.
  void Load(const std::vector<std::int16_t>& samples, std::vector<std::pair<std::int64_t, std::int64_t>> chunks);

  // Frames recorded so far; may be asked while recording.
  std::int64_t Frames() const { return frames_.load(); }
  // The rest are read once the recording has stopped.
  // Interleaved 16-bit stereo at 44100 Hz.
  const std::int16_t* Samples() const { return reinterpret_cast<const std::int16_t*>(data_.data()); }
  // The latest time frame f can have been played; -1 when not known.
  std::int64_t FrameTimeNs(std::int64_t frame) const;
  // The first frame of the recording that arrived at or after t.
  std::int64_t FrameAt(std::int64_t t) const;
  // The time the first sample of at least `level` after t was played,
  // looking up to two seconds on; -1 when there is none.
  std::int64_t FirstLoudAfterNs(std::int64_t t, int level) const;

 private:
  void Loop();

  pid_t pid_ = -1;
  int fd_ = -1;
  std::thread thread_;
  std::vector<char> data_;
  std::atomic<std::int64_t> frames_{0};
  std::vector<std::pair<std::int64_t, std::int64_t>> chunks_;  // (end frame, arrival)
};

}  // namespace zintar::audio
