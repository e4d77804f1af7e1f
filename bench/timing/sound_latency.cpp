#include "bench/timing/sound_latency.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/qt/sound/qt_sound.h"
#include "platform/qt/sound/qt_sound_files.h"
#include "tests/audio/monitor_recorder.h"

namespace zintar::bench {
namespace {

double Ms(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }

// A sound is looked for by its samples from this far into it. Its opening
// may not come out as the clip has it: a null sink's monitor leaves up to
// about 86 frames of most sounds' first block out (plain paplay's too), and
// where a sound cuts off another, its first millisecond or so may come out
// blended with the end of the one it cut off (under wine it does, through
// its PulseAudio driver). From here on the samples are the clip's own.
// Looked for from its opening, a sound whose opening was lost would not be
// found at its click, and the same clip heard at the next click could be
// taken for it.
constexpr std::int64_t kInsideTheClip = 441;  // 10 ms

// The time the clip's first sample was played after the click at t:
// found where the clip's first loud samples from kInsideTheClip on appear,
// unchanged, in the recording, the clip starting before `until`. -1 when
// they do not.
std::int64_t Find(const audio::MonitorRecorder& rec, const std::shared_ptr<const qt::Clip>& clip, std::int64_t t,
                  std::int64_t until) {
  if (!clip || clip->Frames() < 2000) return -1;
  std::int64_t first = kInsideTheClip;
  while (first < clip->Frames() && std::abs(clip->samples[static_cast<std::size_t>(2 * first)]) < 300) ++first;
  constexpr std::int64_t kPattern = 256;
  if (first + kPattern > clip->Frames()) return -1;
  const std::int16_t* pat = clip->samples.data() + 2 * first;
  const std::int16_t* samples = rec.Samples();
  // The clip's start lies between 120 ms before the click and `until`; the
  // pattern, `first` frames after it.
  const std::int64_t lo = std::max<std::int64_t>(0, rec.FrameAt(t - 20'000'000) - 4410 + first);
  const std::int64_t hi = std::min(rec.Frames() - kPattern, rec.FrameAt(until) + first);
  for (std::int64_t f = lo; f < hi; ++f) {
    bool same = true;
    for (std::int64_t i = 0; i < kPattern * 2 && same; ++i) same = std::abs(samples[2 * f + i] - pat[i]) <= 2;
    if (same) {
      const std::int64_t played = rec.FrameTimeNs(f);
      return played < 0 ? -1 : played - static_cast<std::int64_t>(static_cast<double>(first) * 1e9 / 44100);
    }
  }
  return -1;
}

}  // namespace

nlohmann::ordered_json MeasureSoundLatency(const audio::MonitorRecorder& recording, const std::vector<Click>& clicks,
                                           std::int64_t startNs) {
  // The file the game played: its sound path looked up as the game looks it up.
  return MeasureSoundLatency(recording, clicks, startNs, [](const std::string& sound) {
    return qt::DecodeClip(qt::FindSoundFile(sound, qt::DefaultSoundRoots()), 44100, 2);
  });
}

nlohmann::ordered_json MeasureSoundLatency(const audio::MonitorRecorder& recording, const std::vector<Click>& clicks,
                                           std::int64_t startNs, const ClipOf& clipOf) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  std::map<std::string, std::shared_ptr<const qt::Clip>> clips;
  for (std::size_t k = 0; k < clicks.size(); ++k) {
    const Click& c = clicks[k];
    if (c.sound.empty()) continue;
    // A copy of the clip heard after the next click belongs to that click.
    std::int64_t until = startNs + c.t + 2'000'000'000;
    for (std::size_t j = k + 1; j < clicks.size(); ++j)
      if (!clicks[j].sound.empty()) {
        until = std::min(until, startNs + clicks[j].t);
        break;
      }
    auto& clip = clips[c.sound];
    if (!clip) clip = clipOf(c.sound);
    nlohmann::ordered_json m{{"t_ms", Ms(c.t)}, {"sound", c.sound}, {"cut_off", c.cutOff}};
    std::int64_t at = Find(recording, clip, startNs + c.t, until);
    m["found_by"] = "samples";
    if (at < 0 && !c.cutOff) {
      at = recording.FirstLoudAfterNs(startNs + c.t, 300);
      m["found_by"] = "level";
    }
    m["latency_ms"] = at < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(Ms(at - (startNs + c.t)));
    out.push_back(m);
  }
  return out;
}

}  // namespace zintar::bench
