// Windows has no signals that end a session: its end comes through Qt's
// own requests (qt_session_end.h).

#include "platform/qt/qt_session_end.h"

namespace zintar::qt {

std::unique_ptr<SessionSignals> SessionSignals::Watch(std::function<void()>) { return nullptr; }

}  // namespace zintar::qt
