#pragma once
// A chart of the statistics window, drawn by the game itself with QPainter:
// title, axes with round ranges, grid, walls, line series coloured point by
// point, horizontal bars shaded with a gradient, value marks with leader
// arrows, and zooming by a dragged rectangle.

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/design.h"
#include "platform/platform.h"
#include "platform/qt/chart/chart_scale.h"

namespace zintar::qt {

class ChartView : public QWidget {
 public:
  // The view reads the control's design for as long as it lives.
  ChartView(const ControlDesign& design, QWidget* parent = nullptr);

  // The points of the design's series number i, in the order added. Line
  // point n stands at horizontal position n; bar n at vertical position n.
  // Call Changed() after writing them.
  std::vector<SeriesPoint>& Points(std::size_t series) { return points_[series]; }
  const std::vector<SeriesPoint>& Points(std::size_t series) const { return points_[series]; }
  // The points have changed: the axes are fitted to them afresh (which
  // also ends any zoom) and the chart is drawn again.
  void Changed();

  // What the chart shows now, in widget coordinates.
  AxisScale Bottom() const;
  AxisScale Left() const;
  QRectF PlotArea() const;
  // The rectangle that the left axis' title, running upwards, takes.
  QRectF LeftTitleRect() const;
  // A place on the chart: the bottom axis' value x, the left axis' value y.
  QPointF Map(double x, double y) const;
  // Where a bar series' or a line series' value marks stand: the text, its
  // box and the leader arrow from the box to the point (tip last).
  struct ValueMark {
    QString text;
    QRectF box;
    QPointF from, to;
  };
  std::vector<ValueMark> Marks() const;
  bool Zoomed() const { return !zoomStack_.empty(); }
  bool Animating() const { return animation_.state() == QAbstractAnimation::Running; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  struct Ranges {
    double bottomMin, bottomMax, leftMin, leftMax;
  };
  struct Scales {
    AxisScale bottom, left;
  };
  struct Geometry {
    QRectF plot;
    QRectF title, leftTitle, bottomTitle;
    AxisScale bottom, left;
  };

  const ChartDesign& Chart() const { return design_.chart; }
  bool HasBars() const;
  // The axes fitted to the points, for the chart's size.
  Scales Fitted() const;
  // About one tick per 80 pixels of width and per 40 of height.
  int BottomTicks() const { return std::clamp(width() / 80, 2, 6); }
  int LeftTicks() const { return std::clamp(height() / 40, 2, 6); }
  Ranges Shown() const;
  const Geometry& Layout() const;
  QString LeftLabel(double v) const;
  void ZoomTo(const Ranges& target);

  const ControlDesign& design_;
  std::vector<std::vector<SeriesPoint>> points_;
  // The ranges shown while zoomed, and the ranges each zoom left.
  bool zoomed_ = false;
  Ranges zoom_{};
  std::vector<Ranges> zoomStack_;
  QVariantAnimation animation_;
  Ranges animFrom_{}, animTo_{};
  // The rectangle being dragged, in widget coordinates.
  bool dragging_ = false;
  QPointF dragFrom_, dragTo_;
  mutable bool dirty_ = true;
  mutable Geometry geometry_;
};

}  // namespace zintar::qt
