#pragma once
// The speakers a Windows multichannel stream (WAVE_FORMAT_EXTENSIBLE) of a
// given channel count feeds, as Windows lays them out by count. Kept apart
// from the WASAPI output so that every build can check it.

#include <cstdint>

namespace zintar::qt {

// The channel mask of the standard layout of `channels` channels (mono:
// front centre; stereo; 2.1 without the bass as front centre; quad; 5.0;
// 5.1; 6.1; 7.1 with side speakers); 0 for a count with no standard layout,
// which Windows takes as "no particular speakers".
std::uint32_t SpeakerLayout(int channels);

}  // namespace zintar::qt
