// A build without Qt Multimedia: no audio sink stands in for the system's
// own output.

#include "platform/qt/sound/outputs.h"

namespace zintar::qt {

OutputChoice FallbackOutput() { return {nullptr, "none"}; }

}  // namespace zintar::qt
