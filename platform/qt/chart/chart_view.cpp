// The statistics charts drawn with QPainter.

#include "platform/qt/chart/chart_view.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_text.h"

namespace zintar::qt {

namespace {

// The chart's own texts are in the small pixel size of the window's font.
QFont ChartFont(bool bold) {
  FontDesign f;
  f.pixelHeight = 11;
  f.bold = bold;
  return ToQFont(f);
}

QFont AxisTitleFont(const std::optional<FontDesign>& design) { return design ? ToQFont(*design) : ChartFont(false); }
QColor AxisTitleColour(const std::optional<FontDesign>& design) {
  return design ? ToQColor(design->colour) : QColor(Qt::black);
}

const QColor kGrid(0xDD, 0xDD, 0xDD);
const QColor kAxis(0x80, 0x80, 0x80);
const QColor kLabel(0x33, 0x33, 0x33);
constexpr double kTick = 3;            // tick marks outside the plot, in pixels
constexpr double kGap = 2;             // between a label and what it labels
constexpr double kBarThickness = 0.5;  // of one position
constexpr int kZoomMillis = 250;
constexpr double kMinDrag = 3;  // a smaller rectangle is a click, not a zoom

// A number as the axes write it: plain, without trailing zeros.
QString Number(double v, double step) {
  if (std::abs(v) < std::abs(step) * 1e-9) v = 0;
  return QString::number(v, 'g', 6);
}

// The multiples of step within lo..hi.
std::vector<double> Ticks(const AxisScale& s) {
  std::vector<double> t;
  if (!(s.step > 0)) return t;
  const double eps = s.step * 1e-9;
  for (double k = std::ceil((s.min - eps) / s.step); k * s.step <= s.max + eps && t.size() < 1000; ++k)
    t.push_back(k * s.step);
  return t;
}

}  // namespace

ChartView::ChartView(const ControlDesign& design, QWidget* parent)
    : QWidget(parent), design_(design), points_(design.chart.series.size()) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);
  // The zoom of a chart whose design animates it glides to its new ranges.
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setDuration(kZoomMillis);
  animation_.setEasingCurve(QEasingCurve::OutCubic);
  QObject::connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    const double t = v.toDouble();
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    zoom_ = {mix(animFrom_.bottomMin, animTo_.bottomMin), mix(animFrom_.bottomMax, animTo_.bottomMax),
             mix(animFrom_.leftMin, animTo_.leftMin), mix(animFrom_.leftMax, animTo_.leftMax)};
    dirty_ = true;
    update();
  });
  // Back at the first view, the axes follow the points again.
  QObject::connect(&animation_, &QAbstractAnimation::finished, this, [this] {
    if (zoomStack_.empty()) zoomed_ = false;
    dirty_ = true;
    update();
  });
}

void ChartView::Changed() {
  animation_.stop();
  zoomed_ = false;
  zoomStack_.clear();
  dirty_ = true;
  update();
}

void ChartView::resizeEvent(QResizeEvent*) { dirty_ = true; }

bool ChartView::HasBars() const {
  return std::any_of(Chart().series.begin(), Chart().series.end(),
                     [](const SeriesDesign& s) { return s.kind == SeriesKind::HorizontalBar; });
}

// The bottom axis spans the line positions and the bar lengths, the left
// axis the line values or the bar positions; both take in 0 and are
// widened to round steps.
ChartView::Scales ChartView::Fitted() const {
  std::size_t lineCount = 0, barCount = 0;
  double lineLo = 0, lineHi = 0, barLo = 0, barHi = 0;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const bool line = Chart().series[i].kind == SeriesKind::Line;
    (line ? lineCount : barCount) = std::max(line ? lineCount : barCount, points_[i].size());
    for (const SeriesPoint& p : points_[i]) {
      double& lo = line ? lineLo : barLo;
      double& hi = line ? lineHi : barHi;
      lo = std::min(lo, p.value);
      hi = std::max(hi, p.value);
    }
  }
  const double bottomHi = std::max(barHi, static_cast<double>(lineCount) - 1);
  Scales s;
  s.bottom = RoundScale(barLo, std::max(bottomHi, barLo + 1), BottomTicks());
  if (HasBars()) {
    // Bar n is centred on position n.
    s.left = {-0.5, static_cast<double>(std::max<std::size_t>(barCount, 1)) - 0.5, 1};
  } else {
    s.left = RoundScale(lineLo, std::max(lineHi, lineLo + 1), LeftTicks());
  }
  return s;
}

ChartView::Ranges ChartView::Shown() const {
  if (zoomed_) return zoom_;
  const Geometry& g = Layout();
  return {g.bottom.min, g.bottom.max, g.left.min, g.left.max};
}

QString ChartView::LeftLabel(double v) const {
  if (HasBars() && !Chart().leftAxisLabelsAsValues) {
    // Each bar's own label; a bar without one shows its position.
    const auto n = static_cast<std::size_t>(std::lround(v));
    for (std::size_t i = 0; i < points_.size(); ++i)
      if (Chart().series[i].kind == SeriesKind::HorizontalBar && n < points_[i].size() && !points_[i][n].label.empty())
        return ToQString(points_[i][n].label);
  }
  return Number(v, 1);
}

const ChartView::Geometry& ChartView::Layout() const {
  if (!dirty_) return geometry_;
  dirty_ = false;
  Geometry g;
  const ChartDesign& c = Chart();
  const QFontMetricsF labels(ChartFont(false));
  // Margins are in percent of the chart's size.
  QRectF r(0, 0, width(), height());
  r.adjust(width() * c.marginLeft / 100.0, height() * c.marginTop / 100.0, -width() * c.marginRight / 100.0,
           -height() * c.marginBottom / 100.0);
  if (!c.title.empty()) {
    const double h = QFontMetricsF(ChartFont(true)).height();
    g.title = QRectF(r.left(), r.top(), r.width(), h);
    r.setTop(r.top() + h + 4);
  }
  // From the bottom up: the bottom axis' title, its labels, its ticks.
  if (!c.bottomAxisTitle.empty()) {
    const double h = QFontMetricsF(AxisTitleFont(c.bottomAxisTitleFont)).height();
    g.bottomTitle = QRectF(r.left(), r.bottom() - h, r.width(), h);
    r.setBottom(r.bottom() - h);
  }
  r.setBottom(r.bottom() - kTick - kGap - labels.height());
  double titleWidth = 0;
  if (!c.leftAxisTitle.empty()) titleWidth = QFontMetricsF(AxisTitleFont(c.leftAxisTitleFont)).height() + kGap;
  // The scales: fitted to the points, or the zoomed ranges with round
  // steps inside them. A bar chart labels every bar, or every second,
  // fifth ... where the plot is too low for all of them.
  if (zoomed_) {
    g.bottom = ScaleWithin(zoom_.bottomMin, zoom_.bottomMax, BottomTicks());
    g.left = ScaleWithin(zoom_.leftMin, zoom_.leftMax, LeftTicks());
  } else {
    const Scales fitted = Fitted();
    g.bottom = fitted.bottom;
    g.left = fitted.left;
  }
  if (HasBars()) {
    const int rows = static_cast<int>(std::max(1.0, r.height()) / (labels.height() + 2));
    g.left.step = PositionStep(static_cast<int>(std::ceil(g.left.max - g.left.min)), rows);
  }
  double labelWidth = 0;
  for (double t : Ticks(g.left)) labelWidth = std::max(labelWidth, labels.horizontalAdvance(LeftLabel(t)));
  r.setLeft(r.left() + titleWidth + labelWidth + kGap + kTick);
  // The bottom labels are centred on their ticks: room on the right for
  // half of the widest.
  double bottomLabel = 0;
  for (double t : Ticks(g.bottom))
    bottomLabel = std::max(bottomLabel, labels.horizontalAdvance(Number(t, g.bottom.step)));
  r.setRight(std::min(r.right(), width() - bottomLabel / 2 - 1));
  g.plot =
      QRectF(QPointF(std::ceil(r.left()), std::ceil(r.top())), QPointF(std::floor(r.right()), std::floor(r.bottom())));
  // The longest bar's value mark, at the end of its arrow, must fit beside
  // it: the value axis reaches further where it would not.
  if (!zoomed_ && HasBars()) {
    double need = 0, longest = 0;
    const QFontMetricsF m(ChartFont(false));
    for (std::size_t i = 0; i < points_.size(); ++i) {
      const SeriesDesign& s = c.series[i];
      if (s.kind != SeriesKind::HorizontalBar || !s.marksVisible) continue;
      for (const SeriesPoint& p : points_[i]) {
        longest = std::max(longest, p.value);
        need = std::max(need, s.marksArrowLength + m.horizontalAdvance(Number(p.value, 1)) + 8);
      }
    }
    const double room = g.plot.width() - need;
    const double span = g.bottom.max - g.bottom.min;
    if (need > 0 && room > 0 && (longest - g.bottom.min) / span * g.plot.width() > room)
      g.bottom =
          RoundScale(g.bottom.min, g.bottom.min + (longest - g.bottom.min) * g.plot.width() / room, BottomTicks());
  }
  // The left title runs up beside the labels, centred on the plot and
  // shown whole: where the plot is lower than the title is long, it stays
  // inside the chart.
  if (!c.leftAxisTitle.empty()) {
    const QFontMetricsF m(AxisTitleFont(c.leftAxisTitleFont));
    const double length = m.horizontalAdvance(ToQString(c.leftAxisTitle));
    double top = g.plot.center().y() - length / 2;
    top = std::clamp(top, 0.0, std::max(0.0, height() - length));
    g.leftTitle = QRectF(width() * c.marginLeft / 100.0, top, m.height(), length);
  }
  geometry_ = g;
  return geometry_;
}

AxisScale ChartView::Bottom() const { return Layout().bottom; }
AxisScale ChartView::Left() const { return Layout().left; }
QRectF ChartView::PlotArea() const { return Layout().plot; }
QRectF ChartView::LeftTitleRect() const { return Layout().leftTitle; }

QPointF ChartView::Map(double x, double y) const {
  const Geometry& g = Layout();
  const double bx = (x - g.bottom.min) / (g.bottom.max - g.bottom.min);
  const double ly = (y - g.left.min) / (g.left.max - g.left.min);
  return {g.plot.left() + bx * g.plot.width(), g.plot.bottom() - ly * g.plot.height()};
}

std::vector<ChartView::ValueMark> ChartView::Marks() const {
  std::vector<ValueMark> marks;
  const QFontMetricsF m(ChartFont(false));
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const SeriesDesign& s = Chart().series[i];
    if (!s.marksVisible) continue;
    const double arrow = s.marksArrowLength;
    for (std::size_t n = 0; n < points_[i].size(); ++n) {
      const double v = points_[i][n].value;
      const auto pos = static_cast<double>(n);
      ValueMark mark;
      mark.text = Number(v, 1);
      const QSizeF size(m.horizontalAdvance(mark.text) + 6, m.height() + 2);
      if (s.kind == SeriesKind::HorizontalBar) {
        // From the bar's end outwards, the box centred on the bar.
        mark.to = Map(v, pos);
        const double dir = v < 0 ? -1 : 1;
        mark.from = mark.to + QPointF(dir * arrow, 0);
        const double left = dir > 0 ? mark.from.x() : mark.from.x() - size.width();
        mark.box = QRectF(QPointF(left, mark.from.y() - size.height() / 2), size);
      } else {
        // Up from the point, the box centred above it.
        mark.to = Map(pos, v);
        mark.from = mark.to - QPointF(0, arrow);
        mark.box = QRectF(QPointF(mark.from.x() - size.width() / 2, mark.from.y() - size.height()), size);
      }
      // A mark near the chart's edge stays inside it.
      const double dx = std::min(0.0, width() - 1 - mark.box.right()) + std::max(0.0, -mark.box.left());
      const double dy = std::min(0.0, height() - 1 - mark.box.bottom()) + std::max(0.0, -mark.box.top());
      mark.box.translate(dx, dy);
      marks.push_back(mark);
    }
  }
  return marks;
}

void ChartView::paintEvent(QPaintEvent*) {
  const Geometry& g = Layout();
  const ChartDesign& c = Chart();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(rect(), ToQColor(design_.colour));
  if (!c.backWallTransparent) p.fillRect(g.plot, ToQColor(c.backWallColour));

  // Grid lines at the ticks; the bars' positions have none.
  const QFont labelFont = ChartFont(false);
  const QFontMetricsF labels(labelFont);
  p.setFont(labelFont);
  const auto bottomTicks = Ticks(g.bottom);
  const auto leftTicks = Ticks(g.left);
  p.setPen(QPen(kGrid, 1));
  for (double t : bottomTicks) {
    const double x = std::round(Map(t, 0).x());
    p.drawLine(QPointF(x, g.plot.top()), QPointF(x, g.plot.bottom()));
  }
  if (!HasBars())
    for (double t : leftTicks) {
      const double y = std::round(Map(0, t).y());
      p.drawLine(QPointF(g.plot.left(), y), QPointF(g.plot.right(), y));
    }
  // The walls frame the plot area.
  if (c.view3DWalls) {
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(g.plot);
  }
  // The axes, their ticks and labels.
  p.setPen(QPen(kAxis, 1));
  p.drawLine(g.plot.bottomLeft(), g.plot.bottomRight());
  p.drawLine(g.plot.topLeft(), g.plot.bottomLeft());
  for (double t : bottomTicks) {
    const double x = std::round(Map(t, 0).x());
    p.setPen(QPen(kAxis, 1));
    p.drawLine(QPointF(x, g.plot.bottom()), QPointF(x, g.plot.bottom() + kTick));
    const QString text = Number(t, g.bottom.step);
    const double w = labels.horizontalAdvance(text);
    p.setPen(kLabel);
    p.drawText(QRectF(x - w / 2 - 1, g.plot.bottom() + kTick + kGap, w + 2, labels.height()), Qt::AlignCenter, text);
  }
  for (double t : leftTicks) {
    const double y = std::round(Map(0, t).y());
    p.setPen(QPen(kAxis, 1));
    p.drawLine(QPointF(g.plot.left() - kTick, y), QPointF(g.plot.left(), y));
    p.setPen(kLabel);
    p.drawText(QRectF(0, y - labels.height() / 2, g.plot.left() - kTick - kGap, labels.height()),
               Qt::AlignRight | Qt::AlignVCenter, LeftLabel(t));
  }
  if (!c.title.empty()) {
    p.setFont(ChartFont(true));
    p.setPen(Qt::black);
    p.drawText(g.title, Qt::AlignCenter, ToQString(c.title));
  }
  if (!c.bottomAxisTitle.empty()) {
    p.setFont(AxisTitleFont(c.bottomAxisTitleFont));
    p.setPen(AxisTitleColour(c.bottomAxisTitleFont));
    p.drawText(g.bottomTitle, Qt::AlignCenter, ToQString(c.bottomAxisTitle));
  }
  if (!c.leftAxisTitle.empty()) {
    // Written upwards: turned a quarter to the left about the title's
    // bottom-left corner.
    p.save();
    p.setFont(AxisTitleFont(c.leftAxisTitleFont));
    p.setPen(AxisTitleColour(c.leftAxisTitleFont));
    p.translate(g.leftTitle.left(), g.leftTitle.bottom());
    p.rotate(-90);
    p.drawText(QRectF(0, 0, g.leftTitle.height(), g.leftTitle.width()), Qt::AlignCenter, ToQString(c.leftAxisTitle));
    p.restore();
  }

  // The series, inside the plot area, in the design's order.
  p.save();
  p.setClipRect(g.plot.adjusted(0, 0, 1, 1));
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const SeriesDesign& s = c.series[i];
    const auto& pts = points_[i];
    if (s.kind == SeriesKind::Line) {
      // Each segment in the colour of the point it leads to.
      for (std::size_t n = 1; n < pts.size(); ++n) {
        p.setPen(QPen(ToQColor(pts[n].colour), 1));
        p.drawLine(Map(static_cast<double>(n - 1), pts[n - 1].value), Map(static_cast<double>(n), pts[n].value));
      }
      if (s.pointerVisible)
        for (std::size_t n = 0; n < pts.size(); ++n) {
          const QPointF at = Map(static_cast<double>(n), pts[n].value);
          p.fillRect(QRectF(at - QPointF(2, 2), QSizeF(5, 5)), ToQColor(pts[n].colour));
        }
    } else {
      for (std::size_t n = 0; n < pts.size(); ++n) {
        const auto pos = static_cast<double>(n);
        const QRectF bar =
            QRectF(Map(0, pos + kBarThickness / 2), Map(pts[n].value, pos - kBarThickness / 2)).normalized().toRect();
        const QColor colour = ToQColor(pts[n].colour);
        if (s.gradient) {
          QLinearGradient shade(bar.topLeft(), bar.bottomLeft());
          shade.setColorAt(0, colour.lighter(160));
          shade.setColorAt(1, colour.darker(140));
          p.fillRect(bar, shade);
        } else {
          p.fillRect(bar, colour);
        }
      }
    }
  }
  p.restore();

  // Value marks: a box with the value, and an arrow from it to the point.
  const auto marks = Marks();
  std::size_t m = 0;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    if (!c.series[i].marksVisible) continue;
    const QColor arrow = ToQColor(c.series[i].colour);
    for (std::size_t n = 0; n < points_[i].size(); ++n, ++m) {
      const ValueMark& mark = marks[m];
      p.setPen(QPen(arrow, 1));
      p.drawLine(mark.from, mark.to);
      // The arrow's head at the point.
      const QPointF d = mark.to - mark.from;
      const double len = std::hypot(d.x(), d.y());
      if (len >= 4) {
        const QPointF u = d / len, side(-u.y(), u.x());
        QPainterPath head;
        head.moveTo(mark.to);
        head.lineTo(mark.to - u * 4 + side * 2.5);
        head.lineTo(mark.to - u * 4 - side * 2.5);
        head.closeSubpath();
        p.fillPath(head, arrow);
      }
      p.setPen(QPen(kAxis, 1));
      p.setBrush(QColor(0xFF, 0xFF, 0xE1));
      p.drawRect(mark.box);
      p.setBrush(Qt::NoBrush);
      p.setPen(Qt::black);
      p.drawText(mark.box, Qt::AlignCenter, mark.text);
    }
  }

  // The legend: each series' name beside a stroke of its colour.
  if (c.legendVisible) {
    double y = g.plot.top() + 4;
    for (const SeriesDesign& s : c.series) {
      const QString name = ToQString(s.name);
      const QRectF text(g.plot.right() - labels.horizontalAdvance(name) - 6, y, labels.horizontalAdvance(name) + 2,
                        labels.height());
      p.setPen(QPen(ToQColor(s.colour), 2));
      p.drawLine(QPointF(text.left() - 16, text.center().y()), QPointF(text.left() - 4, text.center().y()));
      p.setPen(Qt::black);
      p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, name);
      y += labels.height() + 2;
    }
  }

  if (dragging_) {
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawRect(QRectF(dragFrom_, dragTo_).normalized());
  }
}

// Dragging a rectangle down and to the right zooms into it; dragging up
// and to the left shows everything again; the right button goes back one
// zoom.
void ChartView::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && Layout().plot.contains(e->position())) {
    dragging_ = true;
    dragFrom_ = dragTo_ = e->position();
  } else if (e->button() == Qt::RightButton && !zoomStack_.empty()) {
    const Ranges back = zoomStack_.back();
    zoomStack_.pop_back();
    ZoomTo(back);
  }
}

void ChartView::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  dragTo_ = e->position();
  update();
}

void ChartView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  dragTo_ = e->position();
  update();
  const QPointF d = dragTo_ - dragFrom_;
  if (std::abs(d.x()) < kMinDrag || std::abs(d.y()) < kMinDrag) return;
  if (d.x() < 0 && d.y() < 0) {
    if (zoomStack_.empty()) return;
    const Ranges all = zoomStack_.front();
    zoomStack_.clear();
    ZoomTo(all);
    return;
  }
  if (d.x() < 0 || d.y() < 0) return;
  const Geometry& g = Layout();
  const QRectF r = QRectF(dragFrom_, dragTo_).intersected(g.plot);
  auto bottomAt = [&](double x) {
    return g.bottom.min + (x - g.plot.left()) / g.plot.width() * (g.bottom.max - g.bottom.min);
  };
  auto leftAt = [&](double y) {
    return g.left.min + (g.plot.bottom() - y) / g.plot.height() * (g.left.max - g.left.min);
  };
  // Back goes to the view the last zoom chose: where a glide is still on
  // its way, its end, not the half-way view it shows now.
  zoomStack_.push_back(Animating() ? animTo_ : Shown());
  ZoomTo({bottomAt(r.left()), bottomAt(r.right()), leftAt(r.bottom()), leftAt(r.top())});
}

void ChartView::ZoomTo(const Ranges& target) {
  const Ranges from = Shown();
  zoomed_ = true;
  if (Chart().animatedZoom) {
    animFrom_ = from;
    animTo_ = target;
    zoom_ = from;
    animation_.stop();
    animation_.start();
  } else {
    zoom_ = target;
    if (zoomStack_.empty()) zoomed_ = false;
  }
  dirty_ = true;
  update();
}

}  // namespace zintar::qt
