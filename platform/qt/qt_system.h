#pragma once
// What the Qt adapter does its own way on one system, declared once and
// defined in a file per system that the build chooses (CMakeLists.txt):
//   desktop/desktop_platform.cpp  on Linux, Windows and any other desktop;
//   web/web_platform.cpp          in a browser;
// and what only an X11 session asks for:
//   x11/x11_toolkit.cpp           on Linux;
//   plain_toolkit.cpp             everywhere else.
// The game's windows, timers and application (qt_window.cpp,
// timers/qt_timer.cpp, qt_platform.cpp) call these and hold no piece of
// their own for one system.

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QMessageBox;
class QWidget;

namespace zintar::qt::system {

// ---- desktop_platform.cpp / web/web_platform.cpp

// Shows a top-level form. Qt in a browser shows a window that is not a
// dialog over the page's whole canvas; the game's windows keep their
// designed sizes and places there too, so they are only made visible.
void ShowForm(QWidget* form);

// A window timer ticks, just before its handler runs, for the tick due at
// `dueNs` on the timer source's clock: in a browser the page hears of it
// (the timing bench measures the ticks there); a desktop tells no one.
void NoteTick(const std::string& timer, unsigned interval, std::int64_t dueNs);

// `keep` runs when the program must keep what it holds at once, because
// nothing runs after: in a browser, when the page goes away (closed,
// reloaded, left). An error it raises then cannot be shown in a box
// (ReportWithoutBox). A desktop has no such moment: its session's end is
// qt_session_end.h's.
void WhenProgramVanishes(std::function<void()> keep);

// Called by the main run once the main window shows. In a browser the
// page's own event loop is the main loop: Qt hands the thread back to the
// browser here and this call never returns (the program's objects stay as
// they are). A window shown modally runs its loop by pausing the game's
// stack, which the browser allows one at a time: the main loop must not
// hold that pause. Before that the page fits the whole game, placed
// against `mainForm`, into the browser's window on any screen and takes
// fingers as the mouse. On a desktop it returns at once and the run's own
// loop follows.
void HandOverMainLoop(QWidget* mainForm);

// The main window has closed and every modal run has ended. In a browser
// the main loop never returns (HandOverMainLoop): `destroy` destroys the
// windows from the loop, as after the loop on a desktop, and the page is
// told the run is over. On a desktop nothing: the main loop returns.
void RunEnded(std::function<void()> destroy);

// An error message that cannot be shown in a box: true when it went
// elsewhere (in a browser, to the console while the page goes away).
bool ReportWithoutBox(std::string_view message);

// Readies the error box before it shows: a page has no system message box
// whose Ctrl+C copies the message, so in a browser the player selects it
// and copies it as any text.
void PrepareErrorBox(QMessageBox& box);

// Runs `run` from the event loop soon, with `context` alive. In a browser
// a modal loop started from a posted event never pauses (Qt counts the
// event that started it as still waiting, and so never lets the browser
// run): there it comes from a timer instead.
void RunSoon(QObject* context, std::function<void()> run);

// ---- x11/x11_toolkit.cpp / plain_toolkit.cpp

// A form has been shown (again); `translucent` tells whether its window's
// opacity (AlphaBlend) is switched on at that moment. GNOME's compositor (mutter 43,
// with XWayland) applies a window's opacity only once it has the window's
// first picture, and drops what was asked before: on X11 a translucent
// window asks again a few times in its first seconds.
void FormShown(QWidget* form, std::function<bool()> translucent);

}  // namespace zintar::qt::system
