#pragma once
// The outputs the sound player tries, in its order: the system's own sound
// service, then Qt Multimedia's audio sink. Which of them a system has is
// chosen by the build, one file a system: each output's own file says it
// is there, and no_system_output.cpp or no_fallback_output.cpp says that
// none is.

#include <memory>

#include "platform/qt/sound/output_policy.h"

namespace zintar::qt {

struct OutputChoice {
  // Null where the build has no such output.
  std::unique_ptr<SoundDevice> (*make)();
  const char* name;
};

// The system's own sound service: PulseAudio on Linux (pulse_output.cpp),
// WASAPI on Windows (wasapi_output.cpp), Web Audio in a browser
// (web_audio_output.cpp).
OutputChoice SystemOutput();

// A Qt audio sink, where the build has Qt Multimedia (qt_sink_output.cpp):
// it plays where the system's own output has no device.
OutputChoice FallbackOutput();

}  // namespace zintar::qt
