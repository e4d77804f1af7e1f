#pragma once
// The sound player's fallback output: a Qt audio sink, where the build has
// Qt Multimedia (on Linux). The player keeps the sink fed from its own
// source: every few milliseconds it hands the sink as many samples as it
// has room for, no more, so that no sample is lost on the way (Qt's own
// pulling takes more than the audio server accepts and drops the rest).
// The sink keeps about 100 ms queued, so a sound through it comes that
// much later than through the system's own output.

#include <memory>

#include "platform/qt/sound/qt_sound.h"

namespace zintar::qt {

// Opens the default audio device through a Qt audio sink, in `format` where
// the device takes it, else in the device's own format, which `format` and
// the source then take. Null when there is no device or it does not start.
std::unique_ptr<AudioOutput> OpenQtSinkOutput(ClipSource& source, SampleFormat& format);

}  // namespace zintar::qt
