#pragma once
// Rules that every adapter's windows keep alike, written once: how a
// window's design binds its handlers and how the event loop runs them,
// when a label's width follows its text, when a menu bar takes room, and
// the order in which the windows go at the end of the run. The timers'
// rules are in timer_rules.h.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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

// Whether a control's width follows its text, growing to the right: always
// for a label, and for any text control whose design asks for it.
inline bool WidthFollowsText(const ControlDesign& design) {
  return design.kind == ControlKind::Label || design.autoSize;
}

// The first of a list of owned items (windows, timers, menu items) whose
// name, as `nameOf` reads it, is `name`; null when none is.
template <class T, class NameOf>
T* FindNamed(const std::vector<std::unique_ptr<T>>& items, std::string_view name, NameOf nameOf) {
  for (const auto& item : items)
    if (nameOf(*item) == name) return item.get();
  return nullptr;
}

// The design name of anything made from a design.
inline const std::string& DesignNameOf(const auto& made) { return made.Design().name; }

// A new window joins the end of the list, so the main window, made first,
// stays first. The program's reference to it is set (`bind`) before its
// create event runs, so that the event can reach the window through it.
template <class W>
W& AddWindow(std::vector<std::unique_ptr<W>>& windows, std::unique_ptr<W> window,
             const std::function<void(Window&)>& bind) {
  windows.push_back(std::move(window));
  W& w = *windows.back();
  if (bind) bind(w);
  w.RunHandler(w.Design().onCreate);
  return w;
}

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
