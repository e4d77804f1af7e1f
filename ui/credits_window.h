#pragma once
// The credits window "FLicensing": the makers' credits on black, shown
// modally once, when the main window first becomes active; its Ok picture
// closes it.

#include <array>

#include "platform/design.h"
#include "platform/platform.h"
#include "ui/window_set.h"

namespace zintar {

// The six lines of the credits: who drew the game, who wrote it, and the
// rights notice.
inline constexpr std::array<const char*, 6> kCreditLines = {
    ">>>Дизайнеры проекта:  ",           // ends in two blanks
    "Orb (orb@example.org)",             // the first designer's nickname
    "Kovamo soft (zintar@example.org)",  // the second designer
    ">>>Код программы:",
    "Kovamo soft (zintar@example.org)",  // the programmer: the second designer
    ">>>© 2026 Kovamo soft, Zintar 0.9",
};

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
