#pragma once
// The statistics window (Ustatistic) and the end-of-game report that fills it.

#include "engine/game_state.h"
#include "platform/design.h"
#include "platform/platform.h"

namespace zintar {

class TFStatistic {
 public:
  static const WindowDesign& Layout();
  // The window has no event handlers of its own.
  static HandlerTable Handlers() { return {}; }
};

// The end-of-game report: runs when target 8 retires, fills the statistics
// window from the game state (which it only reads) and shows the window
// modally over the main window.
class StatisticsReport {
 public:
  StatisticsReport(const GameState& state, Window& form1, Window& fStatistic)
      : state_(state), form1_(form1), window_(fStatistic) {}

  void ShowGameStatistics();

 private:
  const GameState& state_;
  Window& form1_;
  Window& window_;
};

}  // namespace zintar
