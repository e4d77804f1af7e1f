#pragma once
// The program-wide references to the four windows. Each is set when its
// window is created, before the window's create event, and points at it
// until the end of the run; the windows reach each other only through them.

#include "platform/platform.h"

namespace zintar {

struct WindowSet {
  Window* Form1 = nullptr;       // the main window, where the game is played
  Window* FLicensing = nullptr;  // the credits window
  Window* FAboutMe = nullptr;    // the about window
  Window* FStatistic = nullptr;  // the statistics window
};

}  // namespace zintar
