// The window's opacity property written again through Qt's own X11
// connection. Qt writes the property only when the opacity changes; here
// it is written as it stands.

#include "platform/qt/x11/x11_opacity.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace zintar::qt::x11 {

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

void RewriteOpacity(const QWindow& window) {
  const auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = app ? app->connection() : nullptr;
  if (!c) return;
  static constexpr char kName[] = "_NET_WM_WINDOW_OPACITY";
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr), &std::free);
  if (!atom) return;
  // The same scale as Qt's: 0 to 0xffffffff for fully clear to opaque.
  const auto value = static_cast<std::uint32_t>(std::llround(std::clamp(window.opacity(), 0.0, 1.0) * 0xffffffffu));
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), atom->atom,
                      XCB_ATOM_CARDINAL, 32, 1, &value);
  xcb_flush(c);
}

}  // namespace zintar::qt::x11
