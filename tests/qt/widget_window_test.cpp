// Windows and controls made from designs on the Qt adapter: the main
// window's place, size and look, the outer rectangle as the game reads and
// writes it, and every kind of control on the statistics window.

#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>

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
  panel.font = FontDesign{"MS Sans Serif", 11, kGreen, false};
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

// What the player types into a memo can be undone; the lines the game adds
// cannot, and keep no undo history however many games add them.
TEST_F(StatisticsWindowTest, TheGamesLinesAreNotKeptForUndo) {
  Memo& stamps = Stat().Get<Memo>("Memo1");
  auto* edit = Widget<QPlainTextEdit>("Memo1");
  ASSERT_TRUE(edit);
  QTest::keyClicks(edit, "7");
  EXPECT_TRUE(edit->document()->isUndoAvailable());
  for (int i = 0; i < 500; ++i) stamps.Append(std::to_string(i));
  EXPECT_EQ(edit->document()->availableUndoSteps(), 0);
  EXPECT_EQ(stamps.Lines().size(), 501u);
  EXPECT_EQ(stamps.Lines().back(), "499");
  const std::vector<std::string> appended = stamps.Lines();
  QTest::keyClicks(edit, "x");
  EXPECT_NE(stamps.Lines(), appended);
  edit->undo();
  EXPECT_EQ(stamps.Lines(), appended);
}

}  // namespace
}  // namespace zintar::qt::testing
