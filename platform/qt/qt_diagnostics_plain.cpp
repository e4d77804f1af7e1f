// Where the game's lines to its player go on every system but Windows:
// standard error alone, which the player's terminal or session log shows
// (qt_diagnostics.h).

#include "platform/qt/qt_diagnostics.h"

namespace zintar::qt {

QString DiagnosticsLogPath() { return {}; }

void TellSystem(const QString&) {}

}  // namespace zintar::qt
