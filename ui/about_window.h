#pragma once
// The about window "FAboutMe": who made the game, on black, always drawn
// translucent; opened from the "?" menu and closed by a click on it.

#include "platform/design.h"
#include "platform/platform.h"
#include "ui/window_set.h"

namespace zintar {

// The makers' texts of the about window.
inline constexpr const char* kMakersLocation = "г. Энск";
inline constexpr const char* kMakersName = "Kovamo soft";
inline constexpr const char* kMakersMail = "zintar@example.org";
inline constexpr const char* kMakersMessenger = "ICQ: 000-000-000";
inline constexpr const char* kRightsNotice = "© 2026 Kovamo soft";

class AboutWindow {
 public:
  explicit AboutWindow(WindowSet& windows) : windows_(windows) {}

  static const WindowDesign& Layout();
  // The handlers its design binds, by their design names.
  HandlerTable Handlers();

  // At creation: the window is always translucent at 220 of 255.
  void MakeTranslucent();
  // A click on the window, its pictures, its version or its two static
  // texts: ends its modal run. The three panels take no part.
  void Close();

 private:
  WindowSet& windows_;
};

}  // namespace zintar
