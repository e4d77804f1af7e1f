// The null sink's monitor, recorded with parec and timed chunk by chunk.

#include "tests/audio/monitor_recorder.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

extern char** environ;

namespace zintar::audio {

namespace {
constexpr double kRate = 44100.0;
}

std::int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

bool MonitorRecorder::Start() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const char* argv[] = {"parec", "-d", "nullsink.monitor", "--raw", "--format=s16le", "--rate=44100",
                        "--channels=2", "--latency-msec=2", nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  if (posix_spawnp(&pid_, argv[0], &fa, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  if (pid_ <= 0) {
    close(fds[0]);
    return false;
  }
  fd_ = fds[0];
  data_.reserve(static_cast<std::size_t>(kRate) * 4 * 240);
  thread_ = std::thread([this] { Loop(); });
  return true;
}

void MonitorRecorder::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void MonitorRecorder::Load(const std::vector<std::int16_t>& samples,
                           std::vector<std::pair<std::int64_t, std::int64_t>> chunks) {
  Stop();
  const auto* bytes = reinterpret_cast<const char*>(samples.data());
  data_.assign(bytes, bytes + samples.size() * sizeof(std::int16_t));
  chunks_ = std::move(chunks);
  frames_ = static_cast<std::int64_t>(data_.size() / 4);
}

void MonitorRecorder::Loop() {
  std::vector<char> buf(65536);
  for (;;) {
    const ssize_t n = read(fd_, buf.data(), buf.size());
    if (n <= 0) break;
    const std::int64_t t = MonotonicNs();
    data_.insert(data_.end(), buf.begin(), buf.begin() + n);
    chunks_.emplace_back(static_cast<std::int64_t>(data_.size() / 4), t);
    frames_ = chunks_.back().first;
  }
}

std::int64_t MonitorRecorder::FrameTimeNs(std::int64_t frame) const {
  // The first chunk that ends after the frame; it arrived when its last
  // frame had been played, so the frame was played (end - frame) earlier.
  auto it = std::upper_bound(chunks_.begin(), chunks_.end(), frame,
                             [](std::int64_t f, const auto& c) { return f < c.first; });
  if (it == chunks_.end()) return -1;
  return it->second - static_cast<std::int64_t>(static_cast<double>(it->first - frame) * 1e9 / kRate);
}

std::int64_t MonitorRecorder::FrameAt(std::int64_t t) const {
  for (std::size_t i = 0; i < chunks_.size(); ++i)
    if (chunks_[i].second >= t) return i == 0 ? 0 : chunks_[i - 1].first;
  return Frames();
}

std::int64_t MonitorRecorder::FirstLoudAfterNs(std::int64_t t, int level) const {
  const std::int16_t* rec = Samples();
  const std::int64_t from = std::max<std::int64_t>(0, FrameAt(t - 20'000'000));
  const std::int64_t to = std::min(Frames(), from + static_cast<std::int64_t>(kRate) * 2);
  for (std::int64_t f = from; f < to; ++f)
    if (std::abs(rec[2 * f]) >= level) return FrameTimeNs(f);
  return -1;
}

}  // namespace zintar::audio
