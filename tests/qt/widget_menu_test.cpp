// The main window's menu on the Qt adapter: the bar and its captions,
// shortcuts that fire once whether the menu shows or not and never behind
// a modal window, auto-check items, and the view options that take the
// menu bar and the title bar away and back.

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTimer>

#include "qt_fixture.h"
#include "ui/about_window.h"

namespace zintar::qt::testing {
namespace {

class MenuTest : public MainWindowTest {
 protected:
  void Press(Qt::Key key, QWidget* to = nullptr) {
    QTest::keyClick(to ? to : Main().Form(), key, key == Qt::Key_F1 ? Qt::NoModifier : Qt::ControlModifier);
  }
  std::size_t StartLines() { return windows_.FStatistic->Get<Memo>("Memo1").Lines().size(); }
  bool Shown(const char* item) { return Main().Item(item)->Action()->isVisible(); }
};

TEST_F(MenuTest, TheBarShowsTheFiveTopLevelItemsInOrder) {
  QStringList bar;
  for (QAction* a : Main().MenuBar()->actions())
    if (a->isVisible()) bar << a->text();
  EXPECT_EQ(bar, (QStringList{"Игра", "Вид", "Звуки", "статистика", "?"}));
  QStringList statistics;
  for (QAction* a : Main().Item("N7")->Action()->menu()->actions())
    if (a->isVisible()) statistics << a->text();
  EXPECT_EQ(statistics, QStringList{"окно статистики"});  // "автосейв" and "браузер анализа" stay hidden
  EXPECT_EQ(Main().Item("N12")->Action()->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
  EXPECT_TRUE(Main().Item("ShowMenu")->Action()->isChecked());
  EXPECT_FALSE(Main().Item("SoundFon")->Action()->isChecked());
}

// The bar is 19 pixels high with its items and takes no room without them;
// the client area keeps its 526 rows either way.
TEST_F(MenuTest, CtrlMTwiceTakesTheMenuBarAwayAndBack) {
  const int height = Main().Height();
  const int bar = Main().MenuBar()->height();
  RecordProperty("menu_bar_height", bar);
  EXPECT_EQ(bar, 19);
  EXPECT_EQ(Main().ClientArea()->height(), 526);

  Press(Qt::Key_M);
  EXPECT_FALSE(Shown("N1"));
  EXPECT_FALSE(Shown("MenuSound"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Main().ClientArea()->height() == 526 + 19 - bar; }, 2000));
  EXPECT_EQ(Main().MenuBar()->sizeHint().height(), 0);
  EXPECT_EQ(Main().Height(), height - 19);
  EXPECT_TRUE(Main().Item("ShowMenu")->Checked());

  Press(Qt::Key_M);
  EXPECT_TRUE(Shown("N1"));
  EXPECT_EQ(Main().Height(), height);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Main().ClientArea()->height() == 526; }, 2000));
  EXPECT_TRUE(Main().Item("ShowMenu")->Checked());
}

TEST_F(MenuTest, ShortcutsFireOnceWithTheMenuBarHidden) {
  Press(Qt::Key_M);
  ASSERT_FALSE(Shown("N1"));
  const std::size_t lines = StartLines();
  Press(Qt::Key_G);  // "Старт": one game start, one line in the statistics memo
  EXPECT_EQ(StartLines(), lines + 1);
  EXPECT_FALSE(Ctl("Bstart").Visible());
  Press(Qt::Key_B);  // "прозрачность" under the hidden "Вид"
  EXPECT_TRUE(Main().Item("BendForm")->Checked());
}

TEST_F(MenuTest, ShortcutsDoNotFireWhileAWindowIsShownModally) {
  Window& stat = *windows_.FStatistic;
  const std::size_t lines = StartLines();
  bool shownModally = false;
  QTimer::singleShot(150, [&] {
    shownModally = stat.Showing();
    QWidget* modal = platform_->FindWindow("FStatistic")->Form();
    QWidget* main = Main().Form();
    for (QWidget* to : {main, modal}) {
      Press(Qt::Key_G, to);
      Press(Qt::Key_M, to);
      Press(Qt::Key_B, to);
    }
  });
  QTimer::singleShot(400, [&] { stat.Close(); });
  Press(Qt::Key_S);  // "окно статистики": returns when the window closes
  EXPECT_TRUE(shownModally);
  EXPECT_FALSE(stat.Showing());
  EXPECT_EQ(StartLines(), lines);
  EXPECT_TRUE(Ctl("Bstart").Visible());
  EXPECT_TRUE(Shown("N1"));
  EXPECT_FALSE(Main().Item("BendForm")->Checked());
  // Once the main window has the focus back, the shortcuts act again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Main().Form(); }, 2000));
  Press(Qt::Key_G);
  EXPECT_EQ(StartLines(), lines + 1);
}

// Choosing an auto-check item flips its mark even without a handler; an
// item without auto-check keeps its mark whatever Qt's action does.
TEST_F(MenuTest, AutoCheckItemsFlipTheirMarkOthersKeepIt) {
  QtMenuItem& fon = *Main().Item("SoundFon");
  fon.Action()->trigger();
  EXPECT_TRUE(fon.Checked());
  EXPECT_TRUE(fon.Action()->isChecked());
  fon.Action()->trigger();
  EXPECT_FALSE(fon.Checked());
  EXPECT_FALSE(fon.Action()->isChecked());

  QtMenuItem& showMenu = *Main().Item("ShowMenu");
  showMenu.Action()->trigger();
  EXPECT_TRUE(showMenu.Checked());
  EXPECT_TRUE(showMenu.Action()->isChecked());
  showMenu.Action()->trigger();  // back to a shown menu
}

TEST_F(MenuTest, TransparencyNeedsAFastProcessor) {
  Press(Qt::Key_B);
  EXPECT_TRUE(Main().Item("BendForm")->Checked());
  EXPECT_FALSE(Main().AlphaBlend());
  EXPECT_DOUBLE_EQ(Main().Form()->windowOpacity(), 1.0);

  state_.CpuMHz = 2000;
  Press(Qt::Key_B);
  EXPECT_FALSE(Main().Item("BendForm")->Checked());
  EXPECT_TRUE(Main().AlphaBlend());
  EXPECT_TRUE(windows_.FStatistic->AlphaBlend());
  EXPECT_NEAR(Main().Form()->windowOpacity(), 220.0 / 255, 0.01);
  Press(Qt::Key_B);
  EXPECT_FALSE(Main().AlphaBlend());
  EXPECT_DOUBLE_EQ(Main().Form()->windowOpacity(), 1.0);
}

// The title bar goes and comes back; the window keeps its place and its
// outer height changes by 30 each way.
TEST_F(MenuTest, CtrlNTwiceTakesTheTitleBarAwayAndBack) {
  const int left = Main().Left(), top = Main().Top(), height = Main().Height();
  Press(Qt::Key_N);
  EXPECT_EQ(Main().GetBorderStyle(), BorderStyle::None);
  EXPECT_TRUE(Main().Form()->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(Main().Showing());
  EXPECT_EQ(Main().Left(), left);
  EXPECT_EQ(Main().Top(), top);
  EXPECT_EQ(Main().Height(), height - 30);
  EXPECT_FALSE(Main().Item("ShowStatBar")->Checked());

  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Main().Form(); }, 2000));
  Press(Qt::Key_N);
  EXPECT_EQ(Main().GetBorderStyle(), BorderStyle::Single);
  EXPECT_FALSE(Main().Form()->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(Main().Showing());
  EXPECT_EQ(Main().Left(), left);
  EXPECT_EQ(Main().Top(), top);
  EXPECT_EQ(Main().Height(), height);
  EXPECT_TRUE(Main().Item("ShowStatBar")->Checked());
}

// With the menu bar hidden every shortcut still acts, each once: the
// statistics and about windows open modally at their places, transparency
// flips both windows, the title bar goes, and Ctrl+X ends the program.
class HiddenMenuTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    platform_->CreateWindow(AboutWindow::Layout(), about_.Handlers(), [this](Window& w) { windows_.FAboutMe = &w; });
  }
  // Presses the key, which opens a window modally; notes where it stands
  // while shown, then closes it.
  QPoint OpensModally(Qt::Key key, Window& w) {
    bool shown = false;
    QPoint at;
    QTimer::singleShot(150, [&] {
      shown = w.Showing();
      at = {w.Left() - Main().Left(), w.Top() - Main().Top()};
      w.Close();
    });
    Press(key);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(w.Showing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Main().Form(); }, 2000));
    return at;
  }

  AboutWindow about_{windows_};
};

TEST_F(HiddenMenuTest, EveryShortcutActsWithTheMenuBarHidden) {
  Press(Qt::Key_M);
  ASSERT_FALSE(Shown("N1"));
  ASSERT_FALSE(Shown("N7"));
  ASSERT_FALSE(Shown("N3"));

  EXPECT_EQ(OpensModally(Qt::Key_S, *windows_.FStatistic), QPoint(0, 0));
  EXPECT_EQ(OpensModally(Qt::Key_F1, *windows_.FAboutMe), QPoint(170, 200));

  state_.CpuMHz = 2000;
  Press(Qt::Key_B);
  EXPECT_TRUE(Main().Item("BendForm")->Checked());
  EXPECT_TRUE(Main().AlphaBlend());
  EXPECT_TRUE(windows_.FStatistic->AlphaBlend());
  EXPECT_NEAR(Main().Form()->windowOpacity(), 220.0 / 255, 0.01);

  const int height = Main().Height();
  Press(Qt::Key_N);
  EXPECT_EQ(Main().GetBorderStyle(), BorderStyle::None);
  EXPECT_EQ(Main().Height(), height - 30);
  EXPECT_FALSE(Shown("N1"));  // the menu bar stays hidden

  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Main().Form(); }, 2000));
  Press(Qt::Key_X);
  EXPECT_FALSE(Main().Showing());
}

}  // namespace
}  // namespace zintar::qt::testing
