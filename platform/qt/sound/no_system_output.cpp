// A system without a sound service of the game's own: only the fallback
// output plays there, if the build has one.

#include "platform/qt/sound/outputs.h"

namespace zintar::qt {

OutputChoice SystemOutput() { return {nullptr, "none"}; }

}  // namespace zintar::qt
