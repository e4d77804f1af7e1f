#pragma once
// The statistics window's charts on Qt Charts: line series and horizontal
// bar series, cleared and filled point by point, with the design's titles,
// axis titles, fonts and colours.

#include <QChartView>
#include <memory>

#include "platform/design.h"
#include "platform/qt/qt_controls.h"

namespace zintar::qt {

// The chart control of a design, drawn in the given view.
std::unique_ptr<QtControl> MakeChart(const ControlDesign& design, QChartView* view);

}  // namespace zintar::qt
