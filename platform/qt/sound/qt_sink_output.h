#pragma once
// The sound player's fallback output: a Qt audio sink, where the build has
// Qt Multimedia (on Linux). The player keeps the sink fed from its own
// source: every few milliseconds it hands the sink as many samples as it
// has room for, no more, so that no sample is lost on the way (Qt's own
// pulling takes more than the audio server accepts and drops the rest).
// The sink keeps about 100 ms queued, so a sound through it comes that
// much later than through the system's own output. It has no thread of its
// own: it opens, is fed and notices a loss on the game's event loop, and
// keeps the rules of every output (output_policy.h).

#include <memory>

#include "platform/qt/sound/output_policy.h"

namespace zintar::qt {

// The default audio device through a Qt audio sink, in the policy's format
// where the device takes it, else in the device's own format while the
// policy's format may still change. It fails to open when there is no
// device or the sink does not start.
std::unique_ptr<SoundDevice> MakeQtSinkDevice();

}  // namespace zintar::qt
