/*
 * Builds a speaker mask from a channel count by OR-ing one bit per speaker, so a nonzero mask has
 * exactly as many bits set as there are channels.
 */
#include "platform/qt/sound/speaker_layout.h"

namespace zintar::qt {

namespace {

// The speaker bits of ksmedia.h.
constexpr std::uint32_t kFrontLeft = 0x1;
constexpr std::uint32_t kFrontRight = 0x2;
constexpr std::uint32_t kFrontCenter = 0x4;
constexpr std::uint32_t kLowFrequency = 0x8;
constexpr std::uint32_t kBackLeft = 0x10;
constexpr std::uint32_t kBackRight = 0x20;
constexpr std::uint32_t kBackCenter = 0x100;
constexpr std::uint32_t kSideLeft = 0x200;
constexpr std::uint32_t kSideRight = 0x400;

}  // namespace

std::uint32_t SpeakerLayout(int channels) {
  constexpr std::uint32_t stereo = kFrontLeft | kFrontRight;
  // 0x3 | 0x4 | 0x8 | 0x30 gives 0x3F, the base that seven and eight channels add to.
  constexpr std::uint32_t fivePointOne = stereo | kFrontCenter | kLowFrequency | kBackLeft | kBackRight;
  switch (channels) {
    case 1:
      return kFrontCenter;
    case 2:
      return stereo;
    case 3:
      return stereo | kFrontCenter;
    case 4:
      return stereo | kBackLeft | kBackRight;
    case 5:
      return stereo | kFrontCenter | kBackLeft | kBackRight;
    case 6:
      return fivePointOne;
    case 7:
      return fivePointOne | kBackCenter;
    case 8:
      // The side pair joins the back pair rather than replacing it: 0x3F | 0x600 is 0x63F, eight
      // bits.
      return fivePointOne | kSideLeft | kSideRight;
    // Zero, negative counts and those above eight end here.
    default:
      return 0;
  }
}

}  // namespace zintar::qt
