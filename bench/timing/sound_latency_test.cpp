// The bench's search for each sound in a recording of the null sink's
// monitor, on a made-up recording whose every sound is placed by the test.

#include "bench/timing/sound_latency.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/qt/sound/qt_sound.h"
#include "tests/audio/monitor_recorder.h"

namespace zintar::bench {
namespace {

constexpr std::int64_t kRate = 44100;
// The monitor hands its recorder about 2 ms at a time.
constexpr std::int64_t kChunk = 88;

// The time frame f of the recording stands for, in ns from its start.
std::int64_t FrameNs(std::int64_t f) { return f * 1'000'000'000 / kRate; }

// A hit sound of 100 ms, loud from its first sample, no stretch of it like another.
std::shared_ptr<const qt::Clip> HitClip() {
  auto clip = std::make_shared<qt::Clip>();
  clip->samples.resize(static_cast<std::size_t>(kRate / 10) * 2);
  std::uint32_t x = 12345;
  for (auto& v : clip->samples) {
    x = x * 1664525u + 1013904223u;
    const int r = static_cast<int>((x >> 16) % 30000) - 15000;
    v = static_cast<std::int16_t>(r >= 0 ? r + 1000 : r - 1000);
  }
  return clip;
}

// A recording of `seconds` of silence made of chunks of kChunk frames, each
// arriving as its last frame is played; `startNs` is its first frame's time.
struct MadeUpRecording {
  std::vector<std::int16_t> samples;
  std::int64_t startNs = 1'000'000'000;

  explicit MadeUpRecording(double seconds)
      : samples(static_cast<std::size_t>(static_cast<double>(kRate) * seconds) / kChunk * kChunk * 2) {}

  std::int64_t Frames() const { return static_cast<std::int64_t>(samples.size()) / 2; }
  // The first frame of the last chunk that arrives before time t (ns from the start).
  std::int64_t ChunkBefore(std::int64_t t) const {
    std::int64_t c = 0;
    while (startNs + FrameNs(c + 2 * kChunk) < startNs + t) c += kChunk;
    return c;
  }
  // The clip played from frame `at`, its first `lost` frames left silent.
  void Put(const qt::Clip& clip, std::int64_t at, std::int64_t lost = 0) {
    for (std::int64_t i = lost * 2; i < static_cast<std::int64_t>(clip.samples.size()); ++i)
      samples[static_cast<std::size_t>(at * 2 + i)] = clip.samples[static_cast<std::size_t>(i)];
  }
  void Into(audio::MonitorRecorder& recorder) const {
    std::vector<std::pair<std::int64_t, std::int64_t>> chunks;
    for (std::int64_t end = kChunk; end <= Frames(); end += kChunk) chunks.emplace_back(end, startNs + FrameNs(end));
    recorder.Load(samples, std::move(chunks));
  }
};

// Two hits a second apart. The first comes out with its opening frames
// silent, as a null sink's monitor leaves up to about 86 frames of a
// sound's first block out; the second whole, from the first frame of a
// chunk that reached the recorder just before its click (the monitor's
// blocks come a little ahead of the moments they stand for). Each is found
// where it was played, at its own click, never the one at the next click.
TEST(SoundLatency, EachSoundIsFoundAtItsOwnClick) {
  const auto clip = HitClip();
  MadeUpRecording rec(2.5);
  const std::int64_t click1 = 300'000'000;
  const std::int64_t click2 = click1 + 1'000'000'000;
  const std::int64_t first = rec.ChunkBefore(click1 + 6'000'000);  // heard 2 to 4 ms after its click
  const std::int64_t second = rec.ChunkBefore(click2);             // heard 2 to 4 ms before its click
  rec.Put(*clip, first, 86);
  rec.Put(*clip, second);
  audio::MonitorRecorder recorder;
  rec.Into(recorder);

  const std::vector<Click> clicks = {{click1, 1, true, "sound\\hit.wav"}, {click2, 2, true, "sound\\hit.wav"}};
  const auto measured = MeasureSoundLatency(recorder, clicks, rec.startNs, [&](const std::string&) { return clip; });
  ASSERT_EQ(measured.size(), 2u);
  const double expected[] = {static_cast<double>(FrameNs(first) - click1) / 1e6,
                             static_cast<double>(FrameNs(second) - click2) / 1e6};
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(measured[k].dump());
    ASSERT_FALSE(measured[k]["latency_ms"].is_null()) << "hit " << k + 1 << " not found";
    EXPECT_NEAR(measured[k]["latency_ms"].get<double>(), expected[k], 0.1) << "hit " << k + 1 << " found elsewhere";
    EXPECT_EQ(measured[k]["found_by"], "samples");
  }
}

}  // namespace
}  // namespace zintar::bench
