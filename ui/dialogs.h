#pragma once
// The credits window (Ulic) and the about window (Uaboutme): both small,
// borderless and shown modally from the main window.

#include "platform/design.h"
#include "platform/platform.h"
#include "ui/window_set.h"

namespace zintar {

class TFLicensing {
 public:
  explicit TFLicensing(WindowSet& windows) : windows_(windows) {}
  static const WindowDesign& Layout();
  HandlerTable Handlers();

 private:
  WindowSet& windows_;
};

class TFAboutMe {
 public:
  explicit TFAboutMe(WindowSet& windows) : windows_(windows) {}
  static const WindowDesign& Layout();
  HandlerTable Handlers();

 private:
  WindowSet& windows_;
};

}  // namespace zintar
