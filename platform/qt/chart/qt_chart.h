#pragma once
// The statistics window's charts as controls of the Qt adapter: line
// series and horizontal bar series, cleared and filled point by point, and
// drawn by the game's own chart view.

#include <memory>

#include "platform/design.h"
#include "platform/qt/chart/chart_view.h"
#include "platform/qt/qt_controls.h"

namespace zintar::qt {

// The chart control of a design, drawn in the given view.
std::unique_ptr<QtControl> MakeChart(const ControlDesign& design, ChartView* view);

}  // namespace zintar::qt
