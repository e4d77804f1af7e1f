#pragma once
// The credits window "FLicensing": the makers' credits on black, shown
// modally once, when the main window first becomes active; its Ok picture
// closes it.

#include "platform/design.h"
#include "platform/platform.h"
#include "ui/window_set.h"

namespace zintar {

class CreditsWindow {
 public:
  explicit CreditsWindow(WindowSet& windows) : windows_(windows) {}

  static const WindowDesign& Layout();
  // The handlers its design binds, by their design names.
  HandlerTable Handlers();

  // The Ok picture: ends the credits' modal run.
  void Close();

 private:
  WindowSet& windows_;
};

}  // namespace zintar
