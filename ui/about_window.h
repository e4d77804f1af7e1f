#pragma once
// The about window "FAboutMe": who made the game, on black, always drawn
// translucent; opened from the "?" menu and closed by a click on it.

#include "platform/design.h"
#include "platform/platform.h"
#include "ui/window_set.h"

namespace zintar {

class AboutWindow {
 public:
  explicit AboutWindow(WindowSet& windows) : windows_(windows) {}

  static const WindowDesign& Layout();
  // The handlers its design binds, by their design names.
  HandlerTable Handlers();

  // At creation: the window is always translucent at 220 of 255.
  void MakeTranslucent();
  // A click on the window: ends its modal run.
  void Close();

 private:
  WindowSet& windows_;
};

}  // namespace zintar
