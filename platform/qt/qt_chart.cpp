// The statistics charts on Qt Charts.

#include "platform/qt/qt_chart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace zintar::qt {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

class QtChart;

// One series of a chart. Each point keeps its colour here even where the
// chart cannot show it (a line segment takes the series' pen).
class QtSeries final : public ChartSeries {
 public:
  QtSeries(QtChart& chart, const SeriesDesign& d, QLineSeries* line, QBarSet* bars)
      : chart_(chart), design_(d), line_(line), bars_(bars) {}
  void Clear() override;
  void Add(double value, std::string_view label, Colour colour) override;
  std::vector<SeriesPoint> Points() const override { return points_; }
  const std::vector<SeriesPoint>& PointList() const { return points_; }

  const SeriesDesign& Design() const { return design_; }

 private:
  QtChart& chart_;
  SeriesDesign design_;
  QLineSeries* line_;  // a line series, or
  QBarSet* bars_;      // the one bar set of a horizontal bar series
  std::vector<SeriesPoint> points_;
};

// A chart: its title, axis titles and series. Line series put point n at
// horizontal position n; horizontal bar series draw bar n, of length value,
// at vertical position n, position 0 at the bottom.
class QtChart final : public QtControl {
 public:
  QtChart(const ControlDesign& d, QChartView* view) : QtControl(d, view), chart_(new QChart) {
    const ChartDesign& cd = d.chart;
    view->setChart(chart_);
    view->setRenderHint(QPainter::Antialiasing, false);
    view->setBackgroundBrush(ToQColor(d.colour));
    view->setFrameStyle(QFrame::NoFrame);
    // Small charts in a fixed layout: the chart fills its control, and its
    // texts are in the small pixel sizes of the window's own font.
    chart_->layout()->setContentsMargins(0, 0, 0, 0);
    chart_->setTitleFont(SmallFont(true));
    chart_->setTitle(Q(cd.title));
    chart_->legend()->setVisible(cd.legendVisible);
    chart_->legend()->setFont(SmallFont(false));
    chart_->setBackgroundBrush(ToQColor(d.colour));
    chart_->setBackgroundRoundness(0);
    // The walls: a black frame round the plot area, drawn over the grid,
    // and the back wall filled with its colour unless its brush lets the
    // chart's colour through. Without walls neither is drawn.
    chart_->setPlotAreaBackgroundBrush(ToQColor(cd.backWallColour));
    chart_->setPlotAreaBackgroundVisible(cd.view3DWalls && !cd.backWallTransparent);
    if (cd.view3DWalls) {
      auto* walls = new QGraphicsRectItem(chart_);
      walls->setPen(QPen(Qt::black, 1));
      walls->setBrush(Qt::NoBrush);
      walls->setZValue(kWallsZ);
      QObject::connect(chart_, &QChart::plotAreaChanged, chart_, [walls](const QRectF& r) { walls->setRect(r); });
    }
    // The player zooms by dragging a rectangle and zooms out with the right
    // button. The zoom is animated on charts whose design asks for it; the
    // points a report adds are drawn at once.
    view->setRubberBand(QChartView::RectangleRubberBand);
    if (cd.animatedZoom) view->viewport()->installEventFilter(&zoomWatch_);
    // Margins are in percent of the chart's size.
    chart_->setMargins(QMargins(d.width * cd.marginLeft / 100, d.height * cd.marginTop / 100,
                                d.width * cd.marginRight / 100, d.height * cd.marginBottom / 100));
    bottom_ = new QValueAxis;
    bottom_->setLabelFormat(QStringLiteral("%g"));
    Title(bottom_, cd.bottomAxisTitle, cd.bottomAxisTitleFont);
    chart_->addAxis(bottom_, Qt::AlignBottom);
    for (const SeriesDesign& s : cd.series) {
      const QColor colour = ToQColor(s.colour);
      if (s.kind == SeriesKind::Line) {
        if (!leftValue_) leftValue_ = AddLeft(new QValueAxis);
        auto* line = new QLineSeries;
        line->setName(Q(s.name));
        line->setColor(colour);
        line->setPointsVisible(s.pointerVisible);
        line->setPointLabelsVisible(s.marksVisible);
        line->setPointLabelsFormat(QStringLiteral("@yPoint"));
        chart_->addSeries(line);
        line->attachAxis(bottom_);
        line->attachAxis(leftValue_);
        series_.push_back(std::make_unique<QtSeries>(*this, s, line, nullptr));
      } else {
        if (!leftPositions_ && !leftCategory_) {
          // The bars' positions: plain numbers, or each bar's own label.
          if (cd.leftAxisLabelsAsValues)
            leftPositions_ = AddLeft(new QValueAxis);
          else
            leftCategory_ = AddLeft(new QBarCategoryAxis);
        }
        auto* bars = new QHorizontalBarSeries;
        bars->setName(Q(s.name));
        bars->setLabelsVisible(s.marksVisible);
        bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        auto* set = new QBarSet(Q(s.name));
        set->setColor(colour);
        set->setLabelColor(Qt::black);
        set->setLabelFont(SmallFont(false));
        if (s.gradient) {
          QLinearGradient shade(0, 0, 0, 1);
          shade.setCoordinateMode(QGradient::ObjectMode);
          shade.setColorAt(0, colour.lighter(160));
          shade.setColorAt(1, colour.darker(140));
          set->setBrush(shade);
        }
        bars->append(set);
        chart_->addSeries(bars);
        bars->attachAxis(bottom_);
        bars->attachAxis(leftPositions_ ? static_cast<QAbstractAxis*>(leftPositions_) : leftCategory_);
        series_.push_back(std::make_unique<QtSeries>(*this, s, nullptr, set));
      }
    }
    // As many grid lines as the chart has room for.
    bottom_->setTickCount(std::clamp(d.width / 80, 2, 6));
    if (leftValue_) {
      leftValue_->setLabelFormat(QStringLiteral("%g"));
      leftValue_->setTickCount(std::clamp(d.height / 40, 2, 6));
    }
    if (leftPositions_) {
      // One whole number per bar, or every second, fifth ... bar where the
      // chart is too low for all of them.
      leftPositions_->setLabelFormat(QStringLiteral("%.0f"));
      leftPositions_->setTickType(QValueAxis::TicksDynamic);
      leftPositions_->setTickAnchor(0);
      leftPositions_->setGridLineVisible(false);
      leftPositions_->setMinorGridLineVisible(false);
    }
    Update();
  }

  ChartSeries* FindSeries(std::string_view name) override {
    for (auto& s : series_)
      if (s->Design().name == name) return s.get();
    return nullptr;
  }

  // The points have changed: the axes are fitted to them once, when the
  // event loop next runs and before the chart is drawn, not at every point
  // (the end-of-game report adds hundreds of points in one go).
  void Update() {
    if (fitPending_) return;
    fitPending_ = true;
    QMetaObject::invokeMethod(
        Widget(),
        [this] {
          fitPending_ = false;
          FitAxes();
        },
        Qt::QueuedConnection);
  }

  // Fits the axes to the points held: the bottom axis spans the line
  // positions and the bar lengths, the left axis the line values or the
  // bar positions.
  void FitAxes() {
    qsizetype lineCount = 0, barCount = 0;
    double lineLo = 0, lineHi = 0, barLo = 0, barHi = 0;
    for (auto& s : series_) {
      const auto& pts = s->PointList();
      const auto n = static_cast<qsizetype>(pts.size());
      const bool line = s->Design().kind == SeriesKind::Line;
      qsizetype& count = line ? lineCount : barCount;
      double& lo = line ? lineLo : barLo;
      double& hi = line ? lineHi : barHi;
      count = std::max(count, n);
      for (const auto& p : pts) {
        lo = std::min(lo, p.value);
        hi = std::max(hi, p.value);
      }
    }
    const double bottomHi = std::max(barHi, static_cast<double>(lineCount - 1));
    bottom_->setRange(barLo, std::max(bottomHi, barLo + 1));
    bottom_->applyNiceNumbers();
    if (leftValue_) {
      leftValue_->setRange(lineLo, std::max(lineHi, lineLo + 1));
      leftValue_->applyNiceNumbers();
    }
    if (leftPositions_) {
      // Bar n is centred on position n.
      leftPositions_->setRange(-0.5, static_cast<double>(std::max<qsizetype>(barCount, 1)) - 0.5);
      const int rows =
          std::max(1, (Design().height - kPlotFrame) / (QFontMetrics(leftPositions_->labelsFont()).height() + 2));
      double step = 1;
      for (const double s : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0}) {
        step = s;
        if (static_cast<double>(barCount) / s <= rows) break;
      }
      leftPositions_->setTickInterval(step);
    }
    if (leftCategory_) {
      // Each bar's own label; a bar without one shows its position.
      QStringList categories;
      for (auto& s : series_) {
        if (s->Design().kind != SeriesKind::HorizontalBar) continue;
        const auto pts = s->Points();
        for (qsizetype i = categories.size(); i < static_cast<qsizetype>(pts.size()); ++i) {
          const auto& label = pts[static_cast<std::size_t>(i)].label;
          categories << (label.empty() ? QString::number(i) : Q(label));
        }
      }
      if (leftCategory_->categories() != categories) {
        leftCategory_->clear();
        if (!categories.isEmpty()) leftCategory_->append(categories);
      }
    }
  }

  // Animations run only while the player zooms: a report fills the charts
  // without them.
  void StopAnimating() { chart_->setAnimationOptions(QChart::NoAnimation); }

 private:
  static QFont SmallFont(bool bold) {
    FontDesign f;
    f.pixelHeight = 11;
    f.bold = bold;
    return ToQFont(f);
  }

  static void Title(QAbstractAxis* axis, const std::string& text, const std::optional<FontDesign>& font) {
    axis->setLabelsFont(SmallFont(false));
    axis->setTitleFont(SmallFont(false));
    axis->setTitleText(Q(text));
    if (font) {
      axis->setTitleFont(ToQFont(*font));
      axis->setTitleBrush(ToQColor(font->colour));
    }
  }

  // The left axis' title runs up the chart; a title longer than the chart
  // is high is cut short.
  template <class Axis>
  Axis* AddLeft(Axis* axis) {
    Title(axis, Design().chart.leftAxisTitle, Design().chart.leftAxisTitleFont);
    const QFontMetrics metrics(axis->titleFont());
    axis->setTitleText(metrics.elidedText(axis->titleText(), Qt::ElideRight, Design().height * 2 / 3));
    chart_->addAxis(axis, Qt::AlignLeft);
    return axis;
  }

  // Starts the chart's animations when the player presses a mouse button
  // on it, so that the zoom that follows is animated.
  class ZoomWatch final : public QObject {
   public:
    explicit ZoomWatch(QChart* chart) : chart_(chart) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonPress)
        chart_->setAnimationOptions(QChart::GridAxisAnimations | QChart::SeriesAnimations);
      return false;
    }

   private:
    QChart* chart_;
  };

  // Pixels of a chart's height that its title and bottom axis take.
  static constexpr int kPlotFrame = 64;
  // The chart draws its plot area's background at 0, the grid at 2 and the
  // axes at 3: the walls' frame goes over the grid, under the axes.
  static constexpr qreal kWallsZ = 2.5;

  QChart* chart_;
  ZoomWatch zoomWatch_{chart_};
  QValueAxis* bottom_ = nullptr;
  QValueAxis* leftValue_ = nullptr;
  QValueAxis* leftPositions_ = nullptr;       // a bar series' positions as plain numbers
  QBarCategoryAxis* leftCategory_ = nullptr;  // or as the bars' own labels
  std::vector<std::unique_ptr<QtSeries>> series_;
  bool fitPending_ = false;
};

void QtSeries::Clear() {
  chart_.StopAnimating();
  points_.clear();
  if (line_) line_->clear();
  if (bars_) bars_->remove(0, bars_->count());
  chart_.Update();
}

void QtSeries::Add(double value, std::string_view label, Colour colour) {
  chart_.StopAnimating();
  const auto n = static_cast<double>(points_.size());
  points_.push_back({value, std::string(label), colour});
  if (line_) {
    // Kept in ascending order of the horizontal value where the design asks
    // for it, in the order added otherwise.
    int at = line_->count();
    if (design_.ascendingX)
      while (at > 0 && line_->at(at - 1).x() > n) --at;
    line_->insert(at, QPointF(n, value));
  }
  if (bars_) bars_->append(value);
  chart_.Update();
}

}  // namespace

std::unique_ptr<QtControl> MakeChart(const ControlDesign& design, QChartView* view) {
  return std::make_unique<QtChart>(design, view);
}

}  // namespace zintar::qt
