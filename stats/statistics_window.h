#pragma once
// The statistics window "FStatistic": its design (five tabs of figures,
// bars, memos, charts, the total-point legend and the help text) and the
// controls the end-of-game report writes, looked up once by design name.

#include "platform/design.h"
#include "platform/platform.h"

namespace zintar {

// The controls of the statistics window that the report writes.
struct StatisticsControls {
  Memo* hitTimes = nullptr;   // Memo1: "Время кликов:" and each hit's stamp
  Memo* reactions = nullptr;  // Memo2: each hit's reaction
  // Click accuracy: hits and misses of all clicks.
  ProgressBar* hitsBar = nullptr;     // ProgressBarIN
  ProgressBar* missesBar = nullptr;   // ProgressBarOut
  TextControl* hitsText = nullptr;    // EditIn
  TextControl* missesText = nullptr;  // EditOut
  // Capture ratio: appearances caught and missed.
  ProgressBar* caughtBar = nullptr;    // ProgressBarcaptured
  ProgressBar* escapedBar = nullptr;   // ProgressBarNONcaptured
  TextControl* caughtText = nullptr;   // Editcaptured
  TextControl* escapedText = nullptr;  // EditNONcaptured
  // Reaction ratings and the total point.
  ProgressBar* relativeBar = nullptr;   // PBreaction
  ProgressBar* absoluteBar = nullptr;   // PBreactionAbsolute
  TextControl* relativeText = nullptr;  // Editreaction
  TextControl* absoluteText = nullptr;  // EditreactionA
  TextControl* totalPoint = nullptr;    // STTPoint
  // The 100-unit analysis on the "Capturing" tab.
  ChartSeries* capturedPerWindow = nullptr;  // Series2
  ChartSeries* capturedChange = nullptr;     // Series3
  ChartSeries* capturedZero = nullptr;       // Series6
  // The reaction charts on the "Reaction" tab.
  ChartSeries* reactionSpeed = nullptr;   // Series4
  ChartSeries* reactionChange = nullptr;  // Series5
  ChartSeries* reactionZero = nullptr;    // Series7
  // The 22-unit analysis and its histogram on the "action/sec" tab.
  ChartSeries* actionsPerWindow = nullptr;  // Series1
  ChartSeries* actionsChange = nullptr;     // Series8
  ChartSeries* actionsHistogram = nullptr;  // Series9
  ChartSeries* actionsZero = nullptr;       // Series10

  // Looks every control up by its design name; raises when one is missing.
  static StatisticsControls Of(Window& statisticsWindow);
};

// The window itself has no event handlers: all its contents are written
// from outside.
class StatisticsWindow {
 public:
  static const WindowDesign& Layout();
  static HandlerTable Handlers() { return {}; }
  // Places the statistics window with its top-left corner on the main
  // window's and shows it modally; returns when the player closes it. The
  // window opens so at the end of a game and from the menu.
  static void ShowOver(Window& statisticsWindow, const Window& mainWindow);
};

}  // namespace zintar
