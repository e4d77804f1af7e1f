// Windows and controls made from designs on the Qt adapter: the main
// window's place, size and look, the outer rectangle as the game reads and
// writes it, and every kind of control on the statistics window.

#include <QBarSet>
#include <QChartView>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGraphicsRectItem>
#include <QGroupBox>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QValueAxis>

#include "qt_fixture.h"

namespace zintar::qt::testing {
namespace {

using WindowTest = MainWindowTest;

TEST_F(WindowTest, TheMainWindowShowsAtItsDesignPlaceWithItsClientArea) {
  EXPECT_EQ(Main().Left(), 193);
  EXPECT_EQ(Main().Top(), 110);
  EXPECT_EQ(Main().ClientArea()->size(), QSize(641, 526));
  EXPECT_EQ(Main().Form()->windowTitle(), "Zintar");
  EXPECT_FALSE(Main().Form()->windowIcon().isNull());
  // Fixed size, with a minimise button and no maximise button.
  EXPECT_EQ(Main().Form()->minimumSize(), Main().Form()->maximumSize());
  EXPECT_TRUE(Main().Form()->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(Main().Form()->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(Main().ClientArea()->palette().color(QPalette::Window), QColor(Qt::black));
}

// Left, Top, Width and Height are the outer rectangle, whatever frame the
// display gives: what is written reads back, and it is Qt's frame geometry.
TEST_F(WindowTest, TheOuterRectangleReadsBackAsWritten) {
  const int width = Main().Width(), height = Main().Height();
  EXPECT_EQ(QRect(Main().Left(), Main().Top(), width, height), Main().Form()->frameGeometry());
  Main().SetLeft(250);
  Main().SetTop(140);
  Main().SetHeight(height - 19);
  EXPECT_EQ(Main().Left(), 250);
  EXPECT_EQ(Main().Top(), 140);
  EXPECT_EQ(Main().Width(), width);
  EXPECT_EQ(Main().Height(), height - 19);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return Main().Form()->frameGeometry() == QRect(250, 140, width, height - 19); }, 2000))
      << "frame geometry " << Main().Form()->frameGeometry().x() << "," << Main().Form()->frameGeometry().y();
}

TEST_F(WindowTest, PicturesAreScaledWhenStretchedAndClippedOtherwise) {
  auto* start = qobject_cast<QLabel*>(Main().ControlWidget("Bstart"));
  auto* beam = qobject_cast<QLabel*>(Main().ControlWidget("Image4"));
  ASSERT_TRUE(start && beam);
  EXPECT_TRUE(start->hasScaledContents());
  EXPECT_FALSE(beam->hasScaledContents());
  EXPECT_EQ(beam->pixmap().size(), QSize(273, 23));  // drawn at its own size in a 275 x 23 control
  EXPECT_EQ(beam->geometry(), QRect(0, 0, 275, 23));
}

TEST(PictureTest, AMissingPictureShowsBlack) {
  QTemporaryDir dir;
  std::vector<std::string> errors;
  QtPlatform platform(TestOptions(dir, errors));
  WindowDesign d;
  d.name = "W";
  d.clientWidth = 50;
  d.clientHeight = 50;
  d.colour = kWhite;
  ControlDesign pic;
  pic.name = "Missing";
  pic.picture = "no_such_picture.bmp";
  pic.width = 20;
  pic.height = 20;
  d.controls = {pic};
  auto& w = static_cast<QtWindow&>(platform.CreateWindow(d, {}, {}));
  auto* label = qobject_cast<QLabel*>(w.ControlWidget("Missing"));
  ASSERT_TRUE(label);
  EXPECT_TRUE(label->pixmap().isNull());
  EXPECT_TRUE(label->autoFillBackground());
  EXPECT_EQ(label->palette().color(QPalette::Window), QColor(Qt::black));
  platform.DestroyWindows();
}

TEST(PanelTest, APanelIsARaisedBoxWithItsCaptionCentred) {
  QTemporaryDir dir;
  std::vector<std::string> errors;
  QtPlatform platform(TestOptions(dir, errors));
  WindowDesign d;
  d.name = "W";
  d.clientWidth = 224;
  d.clientHeight = 170;
  ControlDesign panel;
  panel.name = "Panel1";
  panel.kind = ControlKind::Panel;
  panel.left = 8;
  panel.top = 112;
  panel.width = 209;
  panel.height = 17;
  panel.caption = "mail@example.org";
  panel.font = FontDesign{"MS Sans Serif", 8, 11, kGreen, false, false};
  d.controls = {panel};
  auto& w = static_cast<QtWindow&>(platform.CreateWindow(d, {}, {}));
  auto* label = qobject_cast<QLabel*>(w.ControlWidget("Panel1"));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->frameShape(), QFrame::Panel);
  EXPECT_EQ(label->frameShadow(), QFrame::Raised);
  EXPECT_EQ(label->alignment(), Qt::AlignCenter);
  EXPECT_EQ(label->text(), "mail@example.org");
  EXPECT_EQ(label->geometry(), QRect(8, 112, 209, 17));  // a panel keeps its box
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 255, 0));
  platform.DestroyWindows();
}

TEST_F(WindowTest, TheScoreLabelIsGreenInAPixelSizedFontWithCyrillicLetters) {
  auto* label = qobject_cast<QLabel*>(Main().ControlWidget("Label2"));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 255, 0));
  EXPECT_EQ(label->font().pixelSize(), 11);
  // "MS Sans Serif" is set in its metric-compatible stand-in, which has
  // the Cyrillic letters.
  EXPECT_EQ(QFontInfo(label->font()).family(), "Liberation Sans");
  EXPECT_TRUE(QFontDatabase::writingSystems("Liberation Sans").contains(QFontDatabase::Cyrillic));
  EXPECT_EQ(label->text(), "0 ");
}

TEST(DesignFonts, WindowsSansFacesHaveMetricCompatibleStandIns) {
  const QStringList sans{"Liberation Sans", "Arimo", "DejaVu Sans"};
  EXPECT_EQ(FontFamilies("MS Sans Serif"), QStringList{"MS Sans Serif"} + sans);
  EXPECT_EQ(FontFamilies("Arial"), QStringList{"Arial"} + sans);
  EXPECT_EQ(FontFamilies("Bell MT"), (QStringList{"Bell MT", "DejaVu Sans"}));
}

// Every kind of control, as the statistics window's design uses them.
class StatisticsWindowTest : public MainWindowTest {
 protected:
  QtWindow& Stat() { return *platform_->FindWindow("FStatistic"); }
  template <class W>
  W* Widget(const char* name) {
    return qobject_cast<W*>(Stat().ControlWidget(name));
  }
};

TEST_F(StatisticsWindowTest, TabSheetsArePagesOfThePageControlInDesignOrder) {
  auto* tabs = Widget<QTabWidget>("PageControl1");
  ASSERT_TRUE(tabs);
  QStringList texts;
  for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
  EXPECT_EQ(texts, (QStringList{"main", "action/sec", "Capturing", "Reaction", "Help"}));
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(tabs->widget(2), Stat().ControlWidget("TabSheet3"));
  EXPECT_EQ(Stat().Get<TextControl>("TabSheet4").Text(), "Reaction");
  // A control on a tab lives on its page.
  EXPECT_TRUE(Stat().ControlWidget("TabSheet3")->isAncestorOf(Stat().ControlWidget("Memo1")));
}

TEST_F(StatisticsWindowTest, GroupBoxesEditsLabelsAndStaticTexts) {
  auto* group = Widget<QGroupBox>("GBAccure");
  ASSERT_TRUE(group);
  EXPECT_EQ(group->title(), "Точность кликов");
  EXPECT_EQ(group->palette().color(QPalette::WindowText), QColor(0, 255, 0));
  EXPECT_TRUE(group->isAncestorOf(Stat().ControlWidget("EditIn")));

  auto* edit = Widget<QLineEdit>("EditIn");
  ASSERT_TRUE(edit);
  EXPECT_TRUE(edit->isReadOnly());
  Stat().Get<TextControl>("EditIn").SetText("75%");
  EXPECT_EQ(edit->text(), "75%");
  EXPECT_EQ(Stat().Get<TextControl>("EditIn").Text(), "75%");

  Stat().Get<TextControl>("STTPoint").SetText("187");
  EXPECT_EQ(Widget<QLabel>("STTPoint")->text(), "187");
  // The total point widens to show all its digits, in place at its left edge.
  auto* point = Widget<QLabel>("STTPoint");
  EXPECT_GE(point->width(), point->fontMetrics().horizontalAdvance("187"));
  EXPECT_EQ(point->x(), 216);
  EXPECT_EQ(Stat().Get<TextControl>("STTPoint").Left(), 216);
  EXPECT_EQ(Widget<QLabel>("Label1")->text(), "По целям");
}

// A bar shows a value outside its range at the nearer end and keeps the value.
TEST_F(StatisticsWindowTest, ProgressBarsKeepTheValueAndShowItWithinTheRange) {
  ProgressBar& bar = Stat().Get<ProgressBar>("ProgressBarIN");
  auto* widget = Widget<QProgressBar>("ProgressBarIN");
  ASSERT_TRUE(widget);
  const std::pair<int, int> cases[] = {{40, 40}, {150, 100}, {-3, 0}, {100, 100}, {0, 0}};
  for (auto [set, shown] : cases) {
    bar.SetPosition(set);
    EXPECT_EQ(bar.Position(), set);
    EXPECT_EQ(widget->value(), shown) << set;
  }
}

TEST_F(StatisticsWindowTest, MemosGiveEveryLineAndAppendANewLastLine) {
  Memo& reactions = Stat().Get<Memo>("Memo2");
  EXPECT_EQ(reactions.Lines(), std::vector<std::string>{"Задержка"});
  reactions.Append("12");
  reactions.Append("-3");
  EXPECT_EQ(reactions.Lines(), (std::vector<std::string>{"Задержка", "12", "-3"}));
  EXPECT_EQ(Widget<QPlainTextEdit>("Memo2")->toPlainText(), "Задержка\n12\n-3");

  Memo& stamps = Stat().Get<Memo>("Memo1");
  EXPECT_EQ(stamps.Lines(), std::vector<std::string>{""});
  stamps.Append("Время кликов:");
  EXPECT_EQ(stamps.Lines(), (std::vector<std::string>{"", "Время кликов:"}));
  EXPECT_EQ(Stat().Get<Memo>("Memo4").Lines().size(), 27u);
}

TEST_F(StatisticsWindowTest, ChartSeriesKeepEachPointWithItsColour) {
  auto* view = Widget<QChartView>("Chart1");
  ASSERT_TRUE(view);
  EXPECT_EQ(view->chart()->title(), "ActionPerSecond");
  ChartSeries& line = Stat().Get<ChartSeries>("Series1");
  line.Add(3, "", kRed);
  line.Add(5.5, "", kBlack);
  EXPECT_EQ(line.Points(), (std::vector<SeriesPoint>{{3, "", kRed}, {5.5, "", kBlack}}));
  auto* drawn = qobject_cast<QLineSeries*>(view->chart()->series().at(0));
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->points(), (QList<QPointF>{{0, 3}, {1, 5.5}}));
  line.Clear();
  EXPECT_TRUE(line.Points().empty());
  EXPECT_EQ(drawn->count(), 0);

  ChartSeries& bars = Stat().Get<ChartSeries>("Series9");
  bars.Add(15, "", kRed);
  bars.Add(2, "", kRed);
  EXPECT_EQ(bars.Points().size(), 2u);
  auto* histogram = qobject_cast<QHorizontalBarSeries*>(Widget<QChartView>("Chart7")->chart()->series().at(0));
  ASSERT_TRUE(histogram);
  ASSERT_EQ(histogram->barSets().size(), 1);
  EXPECT_EQ(histogram->barSets().at(0)->count(), 2);
  EXPECT_EQ(histogram->barSets().at(0)->at(0), 15);
  EXPECT_EQ(Stat().FindSeries("NoSuchSeries"), nullptr);
}

// Every look a chart's design holds, as the chart draws it.
TEST_F(StatisticsWindowTest, ChartsDrawTheLooksOfTheirDesigns) {
  for (const char* name : {"Chart1", "Chart2", "Chart3", "Chart4", "Chart5", "Chart6", "Chart7"}) {
    const ControlDesign& d = *StatisticsWindow::Layout().FindControl(name);
    auto* view = Widget<QChartView>(name);
    ASSERT_TRUE(view) << name;
    QChart* chart = view->chart();
    EXPECT_FALSE(chart->legend()->isVisible()) << name;
    // The walls: a black frame round the plot area, over the grid; the
    // back wall's brush lets the chart's colour through. The histogram
    // has no walls.
    EXPECT_FALSE(chart->isPlotAreaBackgroundVisible()) << name;
    // The chart's own background and plot area lie at or below 0, its grid
    // at 2: a rectangle above the grid is the walls' frame.
    const QGraphicsRectItem* walls = nullptr;
    for (QGraphicsItem* item : chart->childItems())
      if (auto* rect = qgraphicsitem_cast<QGraphicsRectItem*>(item); rect && rect->zValue() > 2) walls = rect;
    EXPECT_EQ(walls != nullptr, d.chart.view3DWalls) << name;
    if (walls) {
      EXPECT_EQ(walls->pen().color(), QColor(Qt::black)) << name;
      EXPECT_EQ(walls->brush().style(), Qt::NoBrush) << name;
    }
    // Margins in percent of the chart's size: the right one is 2.
    EXPECT_EQ(chart->margins().right(), d.width * 2 / 100) << name;
    EXPECT_EQ(chart->margins().bottom(), d.height * d.chart.marginBottom / 100) << name;
    EXPECT_EQ(view->rubberBand(), QChartView::RectangleRubberBand) << name;
    for (QAbstractSeries* series : chart->series()) {
      if (auto* line = qobject_cast<QLineSeries*>(series)) {
        EXPECT_FALSE(line->pointsVisible()) << name;
        EXPECT_FALSE(line->pointLabelsVisible()) << name;
      }
    }
  }
  EXPECT_EQ(StatisticsWindow::Layout().FindControl("Chart7")->chart.marginBottom, 5);
}

// The histogram's bars: a gradient of red, each with its value written at
// its end, standing at plain-number positions 0, 1, 2 ... on the left axis.
TEST_F(StatisticsWindowTest, HistogramBarsShowTheirValuesAtPlainNumberPositions) {
  ChartSeries& bars = Stat().Get<ChartSeries>("Series9");
  for (double v : {3, 32, 14, 15, 13}) bars.Add(v, "", kRed);
  // The axes are fitted to the points once the event loop runs, before the
  // chart is drawn.
  QCoreApplication::processEvents();
  QChart* chart = Widget<QChartView>("Chart7")->chart();
  auto* histogram = qobject_cast<QHorizontalBarSeries*>(chart->series().at(0));
  ASSERT_TRUE(histogram);
  EXPECT_TRUE(histogram->isLabelsVisible());
  EXPECT_EQ(histogram->barSets().at(0)->brush().style(), Qt::LinearGradientPattern);
  const auto left = chart->axes(Qt::Vertical, histogram);
  ASSERT_EQ(left.size(), 1);
  auto* positions = qobject_cast<QValueAxis*>(left.at(0));
  ASSERT_TRUE(positions);
  EXPECT_EQ(positions->labelFormat(), "%.0f");
  EXPECT_EQ(positions->tickType(), QValueAxis::TicksDynamic);
  EXPECT_DOUBLE_EQ(positions->tickAnchor(), 0);
  EXPECT_DOUBLE_EQ(positions->min(), -0.5);
  EXPECT_DOUBLE_EQ(positions->max(), 4.5);
  EXPECT_EQ(positions->titleText().left(6), "Action");
}

// A rectangle dragged on a chart zooms into it; on "ActionPerSecond" the
// zoom is animated, and a report filling the chart afterwards is not.
TEST_F(StatisticsWindowTest, ADraggedRectangleZoomsAndOnlyChart1Animates) {
  for (const char* name : {"Series1", "Series8"})
    for (int i = 0; i < 40; ++i) Stat().Get<ChartSeries>(name).Add(i % 7, "", kRed);
  Stat().ShowNormal();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Stat().Form()));
  Widget<QTabWidget>("PageControl1")->setCurrentIndex(1);
  for (const char* name : {"Chart1", "Chart6"}) {
    auto* view = Widget<QChartView>(name);
    QChart* chart = view->chart();
    auto* bottom = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).at(0));
    ASSERT_TRUE(bottom);
    const double span = bottom->max() - bottom->min();
    const QRectF plot = chart->plotArea();
    const QPoint from = view->mapFromScene(chart->mapToScene(plot.topLeft() + QPointF(plot.width() / 4, 2)));
    const QPoint to = view->mapFromScene(chart->mapToScene(plot.bottomRight() - QPointF(plot.width() / 4, 2)));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view->viewport(), to);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    const bool animated = std::string(name) == "Chart1";
    EXPECT_EQ(chart->animationOptions() != QChart::NoAnimation, animated) << name;
    EXPECT_TRUE(QTest::qWaitFor([&] { return bottom->max() - bottom->min() < span * 0.75; }, 2000)) << name;
  }
  Stat().Get<ChartSeries>("Series1").Add(1, "", kRed);
  EXPECT_EQ(Widget<QChartView>("Chart1")->chart()->animationOptions(), QChart::NoAnimation);
  Stat().Close();
}

}  // namespace
}  // namespace zintar::qt::testing
