// The statistics window's charts as the game draws them: round axis
// ranges, the whole left-axis title, each segment in its point's colour,
// the histogram's value marks on leader arrows, the walls, zooming, and
// crisp lines at twice the density.

#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <cmath>
#include <functional>

#include "platform/qt/chart/chart_scale.h"
#include "platform/qt/chart/chart_view.h"
#include "qt_fixture.h"

namespace zintar::qt::testing {
namespace {

constexpr Colour kBlue = 0xFF0000;  // 0x00BBGGRR
const QColor kFace(0xF0, 0xF0, 0xF0);

class ChartTest : public MainWindowTest {
 protected:
  QtWindow& Stat() { return *platform_->FindWindow("FStatistic"); }
  ChartView& View(const char* name) {
    auto* v = dynamic_cast<ChartView*>(Stat().ControlWidget(name));
    if (!v) throw std::runtime_error(std::string("no chart view ") + name);
    return *v;
  }
  ChartSeries& Series(const char* name) { return Stat().Get<ChartSeries>(name); }
  void Fill(const char* name, const std::vector<double>& values, Colour colour = kRed) {
    for (double v : values) Series(name).Add(v, "", colour);
  }
  // The statistics window shown on the tab that holds the chart.
  void ShowTab(int tab) {
    Stat().ShowNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Stat().Form()));
    qobject_cast<QTabWidget*>(Stat().ControlWidget("PageControl1"))->setCurrentIndex(tab);
  }
  static QImage Render(ChartView& v, qreal ratio = 1) {
    QImage image((QSizeF(v.size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    v.render(&image);
    return image;
  }
  // Whether a pixel within `radius` of p (in widget pixels) satisfies `is`.
  static bool Near(const QImage& image, QPointF p, const std::function<bool(QColor)>& is, int radius = 1) {
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        const QPoint at(static_cast<int>(std::floor(p.x())) + dx, static_cast<int>(std::floor(p.y())) + dy);
        if (image.rect().contains(at) && is(image.pixelColor(at))) return true;
      }
    return false;
  }
  static std::function<bool(QColor)> Exactly(QColor c) {
    return [c](QColor x) { return x.rgb() == c.rgb(); };
  }
  void TearDown() override {
    if (Stat().Showing()) Stat().Close();
    MainWindowTest::TearDown();
  }
};

TEST(ChartScale, RangesWidenToRoundSteps) {
  struct Case {
    double lo, hi;
    int ticks;
    AxisScale want;
  };
  for (const Case& c : std::vector<Case>{
           {0, 64, 6, {0, 80, 20}},
           {0, 2, 5, {0, 2, 0.5}},
           {-1, 1, 2, {-2, 2, 2}},
           {-5, 3, 6, {-6, 4, 2}},
           {0, 51, 6, {0, 60, 20}},
           {0, 1, 6, {0, 1, 0.2}},
           {0, 1234, 5, {0, 1500, 500}},
           {3, 3, 5, {3, 4, 0.2}},  // a range of nothing becomes one unit
       }) {
    const AxisScale s = RoundScale(c.lo, c.hi, c.ticks);
    EXPECT_DOUBLE_EQ(s.min, c.want.min) << c.lo << ".." << c.hi;
    EXPECT_DOUBLE_EQ(s.max, c.want.max) << c.lo << ".." << c.hi;
    EXPECT_DOUBLE_EQ(s.step, c.want.step) << c.lo << ".." << c.hi;
  }
  EXPECT_DOUBLE_EQ(PositionStep(3, 5), 1);
  EXPECT_DOUBLE_EQ(PositionStep(12, 5), 5);
  EXPECT_DOUBLE_EQ(PositionStep(120, 5), 50);
}

TEST_F(ChartTest, SeriesKeepEachPointWithItsColourUntilCleared) {
  Series("Series1").Add(3, "", kRed);
  Series("Series1").Add(5.5, "", kBlack);
  EXPECT_EQ(Series("Series1").Points(), (std::vector<SeriesPoint>{{3, "", kRed}, {5.5, "", kBlack}}));
  Series("Series1").Clear();
  EXPECT_TRUE(Series("Series1").Points().empty());
  EXPECT_EQ(Stat().FindSeries("NoSuchSeries"), nullptr);
}

// The axes as the report's charts show them: both take in 0, and each is
// widened to round steps, with about one tick per 80 pixels of width and
// per 40 pixels of height; the histogram's positions run from -0.5 to
// the last bar + 0.5, labelled by whole numbers.
TEST_F(ChartTest, AxesTakeRoundRangesForTheirPoints) {
  std::vector<double> actions(65, 1);
  actions[0] = 0;
  actions[20] = 2;
  Fill("Series1", actions);
  Fill("Series8", {1, -1, 0, 1, -1});
  Fill("Series10", {0, 0, 0, 0, 0}, kBlack);
  Fill("Series2", {1, 3, 4, 5, 6, 5, 6, 6, 4, 7, 6, 1, 4, 4, 3, 2, 5, 3, 1, 1});
  Fill("Series3", {2, 1, 1, 1, -1, 1, 0, -2, 3, -1, -5, 3, 0, -1, -1, 3, -2, -2, 0, 0});
  Fill("Series9", {0, 51, 13});
  struct Case {
    const char* chart;
    AxisScale bottom, left;
  };
  for (const Case& c : std::vector<Case>{
           {"Chart1", {0, 80, 20}, {0, 2, 0.5}},
           {"Chart6", {0, 4, 1}, {-2, 2, 2}},
           {"Chart2", {0, 20, 5}, {0, 8, 2}},
           {"Chart3", {0, 20, 5}, {-6, 4, 2}},
           {"Chart7", {0, 60, 20}, {-0.5, 2.5, 1}},
           {"Chart4", {0, 1, 0.2}, {0, 1, 0.2}},  // no points yet
       }) {
    EXPECT_EQ(View(c.chart).Bottom(), c.bottom) << c.chart;
    EXPECT_EQ(View(c.chart).Left(), c.left) << c.chart;
  }
}

// "ActionPerSecond" runs up the low histogram in full, in its design font
// (Arial 8 pt, maroon): taller than the plot, it keeps inside the chart.
TEST_F(ChartTest, TheLeftAxisTitleIsShownWhole) {
  ShowTab(1);
  for (const char* name : {"Chart7", "Chart1", "Chart6"}) {
    ChartView& v = View(name);
    const ControlDesign& d = *StatisticsWindow::Layout().FindControl(name);
    const QFontMetricsF metrics(ToQFont(*d.chart.leftAxisTitleFont));
    const QRectF title = v.LeftTitleRect();
    EXPECT_DOUBLE_EQ(title.height(), metrics.horizontalAdvance(QString::fromStdString(d.chart.leftAxisTitle))) << name;
    EXPECT_TRUE(QRectF(v.rect()).contains(title)) << name;
    // Maroon strokes at both ends of the title: its first and last letters.
    const QImage image = Render(v);
    auto maroonIn = [&](double from, double to) {
      for (int y = static_cast<int>(title.top() + title.height() * from);
           y < static_cast<int>(title.top() + title.height() * to); ++y)
        for (int x = static_cast<int>(title.left()); x < static_cast<int>(title.right()); ++x) {
          const QColor c = image.pixelColor(x, y);
          if (c.red() - c.green() > 40 && c.red() - c.blue() > 40) return true;
        }
      return false;
    };
    EXPECT_TRUE(maroonIn(0, 0.15)) << name << ": the title's last letters";
    EXPECT_TRUE(maroonIn(0.85, 1)) << name << ": the title's first letters";
  }
  EXPECT_GT(View("Chart7").LeftTitleRect().height(), View("Chart7").PlotArea().height());
}

// A segment takes the colour of the point it leads to: the report's zero
// lines, added in colour 0, are black although their series are green.
TEST_F(ChartTest, EachSegmentTakesTheColourOfItsPoint) {
  Series("Series3").Add(2, "", kRed);
  Series("Series3").Add(4, "", kBlue);
  Series("Series3").Add(3, "", kRed);
  Fill("Series6", {0, 0, 0}, kBlack);
  ShowTab(2);
  ChartView& v = View("Chart3");
  const QImage image = Render(v);
  EXPECT_TRUE(Near(image, (v.Map(0, 2) + v.Map(1, 4)) / 2, Exactly(Qt::blue)));
  EXPECT_TRUE(Near(image, (v.Map(1, 4) + v.Map(2, 3)) / 2, Exactly(Qt::red)));
  EXPECT_TRUE(Near(image, v.Map(1, 0), Exactly(Qt::black)));
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      ASSERT_NE(image.pixelColor(x, y).rgb(), QColor(Qt::green).rgb()) << x << "," << y;
}

// Each bar of "APS Per AllTime" carries its value in a box at the end of
// a leader arrow of 20 pixels whose tip touches the bar's end; the bars
// are shaded from light to dark red.
TEST_F(ChartTest, HistogramBarsCarryTheirValueMarksOnLeaderArrows) {
  Fill("Series9", {0, 51, 13});
  ShowTab(1);
  ChartView& v = View("Chart7");
  const auto marks = v.Marks();
  ASSERT_EQ(marks.size(), 3u);
  const QImage image = Render(v);
  const std::vector<QString> texts{"0", "51", "13"};
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const auto& m = marks[i];
    EXPECT_EQ(m.text, texts[i]);
    EXPECT_EQ(m.to, v.Map(Series("Series9").Points()[i].value, static_cast<double>(i))) << i;
    EXPECT_DOUBLE_EQ(m.from.x() - m.to.x(), 20) << i;
    EXPECT_DOUBLE_EQ(m.from.y(), m.to.y()) << i;
    EXPECT_TRUE(QRectF(v.rect()).contains(m.box)) << i;
    EXPECT_TRUE(Near(image, (m.from + m.to) / 2, Exactly(Qt::red), 0)) << i << ": the arrow";
    // The value written in the box.
    bool text = false;
    for (int y = static_cast<int>(m.box.top()) + 1; y < m.box.bottom() - 1; ++y)
      for (int x = static_cast<int>(m.box.left()) + 1; x < m.box.right() - 1; ++x)
        text = text || image.pixelColor(x, y).lightness() < 80;
    EXPECT_TRUE(text) << i;
  }
  // The longest bar, shaded: lighter at its top than at its bottom.
  const QPointF mid = v.Map(25, 1);
  int top = static_cast<int>(mid.y()), bottom = top;
  while (image.pixelColor(static_cast<int>(mid.x()), top - 1).red() >
         image.pixelColor(static_cast<int>(mid.x()), top - 1).blue() + 60)
    --top;
  while (image.pixelColor(static_cast<int>(mid.x()), bottom + 1).red() >
         image.pixelColor(static_cast<int>(mid.x()), bottom + 1).blue() + 60)
    ++bottom;
  EXPECT_GE(bottom - top, 4);
  EXPECT_GT(image.pixelColor(static_cast<int>(mid.x()), top).lightness(),
            image.pixelColor(static_cast<int>(mid.x()), bottom).lightness());
}

// Every chart: the design's face, the back wall letting it through, the
// walls framing the plot in black (not on the histogram), and the margins
// in percent of the chart's size.
TEST_F(ChartTest, ChartsDrawTheLooksOfTheirDesigns) {
  for (const auto& [tab, names] : std::vector<std::pair<int, std::vector<const char*>>>{
           {1, {"Chart1", "Chart6", "Chart7"}}, {2, {"Chart2", "Chart3"}}, {3, {"Chart4", "Chart5"}}}) {
    ShowTab(tab);
    for (const char* name : names) {
      const ControlDesign& d = *StatisticsWindow::Layout().FindControl(name);
      ChartView& v = View(name);
      const QImage image = Render(v);
      const QRectF plot = v.PlotArea();
      EXPECT_LE(plot.right(), d.width - d.width * d.chart.marginRight / 100.0) << name;
      EXPECT_LE(plot.bottom(), d.height - d.height * d.chart.marginBottom / 100.0) << name;
      EXPECT_EQ(image.pixelColor(1, 1), kFace) << name;
      // Inside the plot, off every grid line: the face shows through.
      const QPointF inside = v.Map(v.Bottom().min + v.Bottom().step / 2, v.Left().min + v.Left().step / 3);
      EXPECT_EQ(image.pixelColor(inside.toPoint()), kFace) << name;
      const QColor wall = image.pixelColor(static_cast<int>(plot.center().x()) + 3, static_cast<int>(plot.top()));
      EXPECT_EQ(wall == QColor(Qt::black), d.chart.view3DWalls) << name;
    }
  }
}

// Looks a design may ask for that the statistics window's charts leave
// off: an opaque back wall, point markers, a legend, and bars labelled by
// their own labels.
TEST(ChartView, DrawsTheLooksEveryChartDesignCanHold) {
  ControlDesign d = Place("Chart", ControlKind::Chart, "", 0, 0, 300, 200);
  d.colour = 0xF0F0F0;
  d.chart.backWallTransparent = false;
  d.chart.backWallColour = 0xC0FFC0;  // light green
  d.chart.legendVisible = true;
  SeriesDesign line;
  line.name = "Hits";
  line.colour = 0xFF0000;  // blue
  line.pointerVisible = true;
  d.chart.series = {line};
  ChartView v(d);
  v.resize(300, 200);
  v.Points(0) = {{1, "", kRed}, {2, "", kRed}, {3, "", kRed}, {1, "", kRed}};
  v.Changed();
  QImage image(v.size(), QImage::Format_RGB32);
  v.render(&image);
  const QRectF plot = v.PlotArea();
  EXPECT_EQ(image.pixelColor((plot.topLeft() + QPointF(3, plot.height() / 2 + 3)).toPoint()), QColor(0xC0, 0xFF, 0xC0));
  // A 5-pixel marker in the point's colour, round the second point.
  const QPoint at = v.Map(1, 2).toPoint();
  for (const QPoint off : {QPoint(-2, -2), QPoint(2, 2), QPoint(-2, 2)})
    EXPECT_EQ(image.pixelColor(at + off), QColor(Qt::red)) << off.x() << "," << off.y();
  // The legend's stroke in the series colour, near the plot's top right.
  bool stroke = false;
  for (int y = static_cast<int>(plot.top()); y < plot.top() + 20; ++y)
    for (int x = static_cast<int>(plot.center().x()); x < plot.right(); ++x)
      stroke = stroke || image.pixelColor(x, y) == QColor(Qt::blue);
  EXPECT_TRUE(stroke);

  // Bars without plain-number positions are labelled by their labels.
  ControlDesign b = Place("Bars", ControlKind::Chart, "", 0, 0, 300, 200);
  SeriesDesign bars;
  bars.name = "Bars";
  bars.kind = SeriesKind::HorizontalBar;
  b.chart.series = {bars};
  ChartView labelled(b);
  labelled.resize(300, 200);
  labelled.Points(0) = {{4, "four", kRed}, {2, "", kRed}};
  labelled.Changed();
  // The label column is as wide as "four" needs, more than "1" would.
  EXPECT_GT(labelled.PlotArea().left(),
            QFontMetricsF(ToQFont(FontDesign{"MS Sans Serif", 11})).horizontalAdvance("four"));
  EXPECT_EQ(labelled.Left(), (AxisScale{-0.5, 1.5, 1}));
}

// A rectangle dragged down and to the right zooms into it, gliding on
// "ActionPerSecond" only; the right button goes back a step, and a
// rectangle dragged up and to the left shows everything again.
TEST_F(ChartTest, ADraggedRectangleZoomsAndTheRightButtonGoesBack) {
  for (const char* name : {"Series1", "Series8"})
    for (int i = 0; i < 40; ++i) Series(name).Add(i % 7, "", kRed);
  ShowTab(1);
  for (const char* name : {"Chart1", "Chart6"}) {
    ChartView& v = View(name);
    const AxisScale all = v.Bottom();
    auto drag = [&](QPointF from, QPointF to) {
      QTest::mousePress(&v, Qt::LeftButton, {}, from.toPoint());
      QTest::mouseMove(&v, to.toPoint());
      QTest::mouseRelease(&v, Qt::LeftButton, {}, to.toPoint());
    };
    QRectF plot = v.PlotArea();
    drag(plot.topLeft() + QPointF(plot.width() / 4, 2), plot.bottomRight() - QPointF(plot.width() / 4, 2));
    EXPECT_EQ(v.Animating(), std::string(name) == "Chart1") << name;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !v.Animating(); }, 5000)) << name;
    const AxisScale once = v.Bottom();
    EXPECT_NEAR(once.min, all.min + (all.max - all.min) / 4, 1) << name;
    EXPECT_NEAR(once.max, all.max - (all.max - all.min) / 4, 1) << name;
    // A second zoom, then one step back to the first.
    plot = v.PlotArea();
    drag(plot.topLeft() + QPointF(plot.width() / 4, 2), plot.bottomRight() - QPointF(plot.width() / 4, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !v.Animating(); }, 5000)) << name;
    EXPECT_LT(v.Bottom().max - v.Bottom().min, (once.max - once.min) * 0.75) << name;
    QTest::mouseClick(&v, Qt::RightButton, {}, v.PlotArea().center().toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !v.Animating(); }, 5000)) << name;
    EXPECT_NEAR(v.Bottom().min, once.min, 1e-9) << name;
    EXPECT_NEAR(v.Bottom().max, once.max, 1e-9) << name;
    EXPECT_TRUE(v.Zoomed()) << name;
    // Up and to the left: everything, with the round ranges again.
    plot = v.PlotArea();
    drag(plot.bottomRight() - QPointF(2, 2), plot.topLeft() + QPointF(2, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !v.Animating(); }, 5000)) << name;
    EXPECT_FALSE(v.Zoomed()) << name;
    EXPECT_EQ(v.Bottom(), all) << name;
  }
  // A report filling the chart shows all its points, without gliding.
  ChartView& v = View("Chart1");
  const QRectF plot = v.PlotArea();
  QTest::mousePress(&v, Qt::LeftButton, {}, (plot.topLeft() + QPointF(10, 10)).toPoint());
  QTest::mouseMove(&v, (plot.center()).toPoint());
  QTest::mouseRelease(&v, Qt::LeftButton, {}, (plot.center()).toPoint());
  Series("Series1").Add(1, "", kRed);
  EXPECT_FALSE(v.Animating());
  EXPECT_FALSE(v.Zoomed());
}

// A zoom made while the last one still glides: the right button then goes
// back to the view the last zoom chose, not to the half-way view the glide
// happened to show.
TEST_F(ChartTest, AZoomDuringAGlideGoesBackToTheChosenView) {
  for (int i = 0; i < 40; ++i) Series("Series1").Add(i % 7, "", kRed);
  ShowTab(1);
  ChartView& v = View("Chart1");
  auto zoomToMiddle = [&] {
    const QRectF plot = v.PlotArea();
    const QPointF from = plot.topLeft() + QPointF(plot.width() / 4, 2);
    const QPointF to = plot.bottomRight() - QPointF(plot.width() / 4, 2);
    QTest::mousePress(&v, Qt::LeftButton, {}, from.toPoint());
    QTest::mouseMove(&v, to.toPoint());
    QTest::mouseRelease(&v, Qt::LeftButton, {}, to.toPoint());
  };
  auto settle = [&] { return QTest::qWaitFor([&] { return !v.Animating(); }, 5000); };
  auto back = [&] { QTest::mouseClick(&v, Qt::RightButton, {}, v.PlotArea().center().toPoint()); };
  zoomToMiddle();
  ASSERT_TRUE(settle());
  // The view a second zoom chooses, once it has glided there.
  zoomToMiddle();
  ASSERT_TRUE(settle());
  const AxisScale chosen = v.Bottom();
  back();
  ASSERT_TRUE(settle());

  zoomToMiddle();
  ASSERT_TRUE(v.Animating());
  zoomToMiddle();  // while the second zoom still glides
  ASSERT_TRUE(settle());
  back();
  ASSERT_TRUE(settle());
  EXPECT_NEAR(v.Bottom().min, chosen.min, 1e-9);
  EXPECT_NEAR(v.Bottom().max, chosen.max, 1e-9);
}

// At twice the density the walls and grid are whole device pixels: every
// pixel across the plot's top edge is either the wall's black or the face.
TEST_F(ChartTest, LinesStayCrispAtTwiceTheDensity) {
  Fill("Series2", {1, 3, 4, 5, 6, 5});
  ShowTab(2);
  ChartView& v = View("Chart2");
  const QImage image = Render(v, 2);
  ASSERT_EQ(image.width(), v.width() * 2);
  const QRectF plot = v.PlotArea();
  const int x = static_cast<int>(plot.center().x() * 2) + 7;
  int black = 0;
  for (int y = static_cast<int>(plot.top() * 2) - 4; y <= static_cast<int>(plot.top() * 2) + 4; ++y) {
    const QColor c = image.pixelColor(x, y);
    EXPECT_TRUE(c == QColor(Qt::black) || c == kFace) << "device row " << y << ": " << c.name().toStdString();
    black += c == QColor(Qt::black);
  }
  EXPECT_EQ(black, 2);
}

}  // namespace
}  // namespace zintar::qt::testing
