#pragma once
// The whole program on a given platform: the game state, the four window
// units and the settings store, started up and ended in the game's order.
// The real game runs it on Qt; zintar-sim and the tests run it in virtual
// time and read its state afterwards.

#include <memory>

#include "app/settings_store.h"
#include "engine/game_state.h"
#include "platform/platform.h"
#include "stats/statistics_report.h"
#include "stats/statistics_window.h"
#include "ui/about_window.h"
#include "ui/credits_window.h"
#include "ui/main_window.h"
#include "ui/window_set.h"

namespace zintar {

inline constexpr const char* kApplicationTitle = "Zintar";

class Program {
 public:
  // Before the main entry: the game's variables take their initial values,
  // then the settings store creates the registry accessor (which the main
  // window's create and destroy events use), then the window units are
  // made. No window exists yet.
  explicit Program(Platform& platform);

  // The main entry: creates the four windows in order, runs the event loop
  // until the main window closes, then destroys the windows. Returns 0 in
  // every case; an error that escapes start-up is shown in an error box.
  int Run();

  GameState& State() { return state_; }
  WindowSet& Windows() { return windows_; }
  MainWindow& Main() { return main_; }

 private:
  void StartUp();

  Platform& platform_;
  GameState state_;
  WindowSet windows_;
  SettingsStore settings_;
  MainWindow main_;
  CreditsWindow credits_;
  AboutWindow about_;
  std::unique_ptr<StatisticsReport> report_;
};

}  // namespace zintar
