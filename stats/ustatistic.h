#pragma once
// The statistics window (Ustatistic) and the end-of-game report that fills it.

#include "engine/game_state.h"
#include "platform/design.h"
#include "platform/platform.h"

namespace zintar {

// The statistics window: five tabs of figures, bars, memos, charts, the
// total-point legend and the help text. All its contents are written from
// outside; it has no event handlers of its own.
class TFStatistic {
 public:
  static const WindowDesign& Layout();
  static HandlerTable Handlers() { return {}; }
};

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
class StatisticsReport {
 public:
  StatisticsReport(GameState& state, Window& form1, Window& fStatistic)
      : state_(state), form1_(form1), window_(fStatistic) {}

  // The whole report, ending with the window shown modally; returns when
  // the player closes it.
  void ShowGameStatistics();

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
  void ShowPair(const char* shareBar, const char* restBar, const char* shareEdit, const char* restEdit,
                double share, double rest);

  GameState& state_;
  Window& form1_;
  Window& window_;
};

}  // namespace zintar
