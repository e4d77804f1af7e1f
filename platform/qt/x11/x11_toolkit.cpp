// What the toolkit is told on Linux, where the game's windows are X11
// windows (also under XWayland): before the application object exists,
// how frames reach the X server and which windowing platform to use; after
// a translucent window shows, its opacity again for GNOME's compositor.

#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>
#include <utility>

#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_system.h"
#include "platform/qt/x11/x11_opacity.h"

namespace zintar::qt {

void PrepareToolkit() {
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  const auto platform = SessionPlatform([](const char* name) { return qEnvironmentVariable(name).toStdString(); });
  if (platform) qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*platform));
}

namespace system {

// The compositor gives the window no sign of when it has the picture; the
// value asked again is the same, so a window manager that took the first
// request shows no change.
void FormShown(QWidget* form, std::function<bool()> translucent) {
  if (!translucent() || !x11::OnX11()) return;
  // mutter had the picture about 30 ms after the show on a two-core machine
  // busy with a build; the later tries are for a slower one.
  for (const int ms : {100, 300, 1000, 3000}) {
    QTimer::singleShot(ms, form, [form, translucent] {
      if (translucent() && form->isVisible() && form->windowHandle()) x11::RewriteOpacity(*form->windowHandle());
    });
  }
}

}  // namespace system
}  // namespace zintar::qt
