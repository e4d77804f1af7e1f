#pragma once
// The end-of-game report: runs when target 8 retires, lists every logged
// hit's stamp and reaction in the memos, computes the figures and fills the
// charts of the statistics window, places it over the main window and shows
// it modally. Of the game state it writes only CycleEstimate; everything
// else it reads.
//
// Where a figure has no divisor it shows 0: a game without a click shows
// 0% and 0% for accuracy, a game without a hit 0% for both reaction
// ratings (and so a total point of 0). Hits past the logs' last slot count
// in the ratios and the total point but are listed and charted only as far
// as the logs go; the reaction ratings average over the logged hits.

#include "engine/game_state.h"
#include "platform/platform.h"
#include "stats/statistics_window.h"

namespace zintar {

class StatisticsReport {
 public:
  // Resolves the statistics window's controls once, here.
  StatisticsReport(GameState& state, Window& mainWindow, Window& statisticsWindow)
      : state_(state), main_(mainWindow), window_(statisticsWindow), c_(StatisticsControls::Of(statisticsWindow)) {}

  // The whole report, ending with the window shown modally; returns when
  // the player closes it.
  void ShowGameStatistics();
  // The statistics window as the last report left it, over the main window
  // and modal; returns when the player closes it.
  void ShowWindow();

  // Click accuracy: EditIn, EditOut and their bars.
  void ShowAccuracy();
  // Capture ratio (Editcaptured, EditNONcaptured and their bars), then the
  // 100-unit analysis into Series2, Series3 and Series6.
  void ShowCapturing();
  // Sets CycleEstimate from the game's timing constants.
  void ComputeCycleEstimate();
  // The reaction ratings, the total point and the reaction charts
  // (Series4, Series5, Series7).
  void ShowReaction();
  // The 22-unit analysis into Series1, Series8 and Series10, and its
  // histogram into Series9.
  void ShowActionRate();

 private:
  GameState& state_;
  Window& main_;
  Window& window_;
  StatisticsControls c_;
};

}  // namespace zintar
