// A window's opacity on an X11 display, asked of the window manager again.

#pragma once

class QWindow;

namespace zintar::qt::x11 {

// True where the game's windows are X11 windows (on an X server, or
// through XWayland on a Wayland session).
bool OnX11();

// Writes the window's opacity into its _NET_WM_WINDOW_OPACITY property
// again, as it stands: the window manager reads the property anew even
// though its value has not changed.
void RewriteOpacity(const QWindow& window);

}  // namespace zintar::qt::x11
