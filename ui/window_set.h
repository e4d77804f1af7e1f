#pragma once
// The program-wide references to the four windows. Each is set when its
// window is created, before the window's create event, and points at it
// until the end of the run; the windows reach each other only through them.

#include "platform/platform.h"

namespace zintar {

struct WindowSet {
  Window* mainWindow = nullptr;        // Form1: where the game is played
  Window* creditsWindow = nullptr;     // FLicensing
  Window* aboutWindow = nullptr;       // FAboutMe
  Window* statisticsWindow = nullptr;  // FStatistic
};

}  // namespace zintar
