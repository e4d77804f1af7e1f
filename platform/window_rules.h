#pragma once
// Rules that every adapter's windows keep alike, written once: how a
// window's design binds its handlers and how the event loop runs them,
// when a menu bar takes room, and the order in which the windows go at the
// end of the run.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/design.h"
#include "platform/platform.h"
#include "platform/types.h"

namespace zintar {

// Runs a handler as the event loop does: an error ends the handler at that
// step and is shown in the application's error box; the loop goes on. An
// empty handler does nothing.
void RunGuarded(const Handler& handler, Application& app);

// The handlers a window's design binds, by their design names. Made when
// the window is: a design that binds an event to a name the table lacks is
// a programming fault, raised at once.
class WindowHandlers {
 public:
  WindowHandlers(const WindowDesign& design, HandlerTable table);

  // The handler bound under a design name; empty for an empty name.
  Handler Get(std::string_view name) const;
  // Runs the handler bound under a design name as the event loop does;
  // an empty name runs nothing.
  void Run(std::string_view name, Application& app) const;

 private:
  HandlerTable table_;
};

// A window's menu bar is shown, and takes its height, while any item of
// the bar is shown. `Items` holds pointers to items with Design() and
// Visible().
template <class Items>
bool MenuBarShown(const Items& items) {
  for (const auto& m : items)
    if (m->Design().parent.empty() && m->Visible()) return true;
  return false;
}

// The end of the run: windows go in the reverse order of their creation,
// so the main window, made first, goes last. Each is hidden, then its
// destroy event runs.
template <class W, class Hide>
void DestroyInReverseOrder(std::vector<std::unique_ptr<W>>& windows, Hide hide) {
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    hide(**it);
    (*it)->RunHandler((*it)->Design().onDestroy);
  }
}

}  // namespace zintar
