// Handler binding and the guarded run of a handler, shared by every adapter.

#include "platform/window_rules.h"

#include <exception>
#include <string>

namespace zintar {

// Checks a window's event bindings once, when it takes over the handler table, and later finds
// handlers by name and runs them behind a catch that turns an exception into an error box. It also
// opens one window modally on another's corner.
void RunGuarded(const Handler& handler, Application& app) {
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception& e) {
    app.ShowError(e.what());
  } catch (...) {
    // A thrown value that is no std::exception has no message to pass on.
    app.ShowError("");
  }
}

WindowHandlers::WindowHandlers(const WindowDesign& design, HandlerTable table) : table_(std::move(table)) {
  // Looks in table_, since the parameter has already been moved from; an empty name is an unbound
  // event and passes.
  auto require = [&](const std::string& name) {
    if (!name.empty() && table_.find(name) == table_.end())
      throw PlatformError(design.name + " binds an event to a missing handler: " + name);
  };
  for (const std::string* h : {&design.onCreate, &design.onDestroy, &design.onActivate, &design.onClick}) require(*h);
  for (const auto& c : design.controls) require(c.onClick);
  for (const auto& t : design.timers) require(t.onTimer);
  for (const auto& m : design.menu) require(m.onClick);
}

Handler WindowHandlers::Get(std::string_view name) const {
  if (name.empty()) return {};
  auto it = table_.find(name);
  return it == table_.end() ? Handler{} : it->second;
}

void WindowHandlers::Run(std::string_view name, Application& app) const {
  if (name.empty()) return;
  auto it = table_.find(name);
  if (it != table_.end()) RunGuarded(it->second, app);
}

}  // namespace zintar
