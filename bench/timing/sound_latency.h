#pragma once
// The clicks of the bench's scripted player, and the time from each click
// that started a sound to that sound's first sample in a recording of the
// audio server's null sink.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zintar::audio {
class MonitorRecorder;
}
namespace zintar::qt {
struct Clip;
}

namespace zintar::bench {

struct Click {
  std::int64_t t;  // ns since the start click
  int target;
  bool hit;
  std::string sound;  // started by this click; empty: none
  bool cutOff = false;
};

// One entry per click that started a sound: its time, the sound, whether
// it cut off a playing one, and the latency in ms (null when the sound was
// not found in the recording). startNs is the start click on the
// recording's clock. Frames are read at 44100 Hz, interleaved stereo.
nlohmann::ordered_json MeasureSoundLatency(const audio::MonitorRecorder& recording, const std::vector<Click>& clicks,
                                           std::int64_t startNs);

// The same with the clip of each sound path given by `clipOf` rather than
// decoded from the game's sound files.
using ClipOf = std::function<std::shared_ptr<const qt::Clip>(const std::string& sound)>;
nlohmann::ordered_json MeasureSoundLatency(const audio::MonitorRecorder& recording, const std::vector<Click>& clicks,
                                           std::int64_t startNs, const ClipOf& clipOf);

}  // namespace zintar::bench
