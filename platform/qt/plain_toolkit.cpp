// What the toolkit is told where the game's windows are not X11 windows
// (Windows, a browser, any other system): nothing. Qt's own platform is
// the only one there, and a Windows game under wine sees the Linux
// session's DISPLAY and WAYLAND_DISPLAY, which would have it ask for an
// X11 platform it lacks (qt_system.h).

#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_system.h"

namespace zintar::qt {

void PrepareToolkit() {}

namespace system {

void FormShown(QWidget*, std::function<bool()>) {}

}  // namespace system
}  // namespace zintar::qt
