// The main window's menu on the Qt adapter: the bar and its captions,
// shortcuts that fire once whether the menu shows or not and never behind
// a modal window, auto-check items, the view options that take the menu
// bar and the title bar away and back, and shortcuts that go by the key
// pressed whatever the keyboard layout.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTimer>
#include <map>

#include "platform/qt/qt_keys.h"
#include "qt_fixture.h"
#include "ui/about_window.h"

namespace zintar::qt::testing {
namespace {

// A key as the system's Qt platform reports it under one keyboard layout:
// the Qt key and text of the layout's symbol, and the two native codes.
// On X11 the native virtual key is the layout's keysym and the native scan
// code the XKB key code of the key pressed; on Windows the native virtual
// key is the key's virtual-key code (the letter keys' codes follow a layout
// that writes Latin letters and stay those of a US keyboard's keys under
// another) and the scan code is the key's place.
struct Stroke {
  int key;
  const char* text;
  quint32 keysym;
  quint32 keyCode;
};

#if defined(Q_OS_WIN)
// The shortcuts' keys under the Russian layout alone: the symbols are
// Cyrillic (Ctrl+M gives "ь"), the virtual keys those of G, X, B, M, N, S, F1.
constexpr Stroke kRussian[] = {
    {0x041F, "п", 'G', 0x22}, {0x0427, "ч", 'X', 0x2D}, {0x0418, "и", 'B', 0x30},   {0x042C, "ь", 'M', 0x32},
    {0x0422, "т", 'N', 0x31}, {0x042B, "ы", 'S', 0x1F}, {Qt::Key_F1, "", 0x70, 0x3B},
};
// Under "us": Latin keys.
constexpr Stroke kLatin[] = {
    {Qt::Key_G, "g", 'G', 0x22}, {Qt::Key_X, "x", 'X', 0x2D}, {Qt::Key_B, "b", 'B', 0x30},   {Qt::Key_M, "m", 'M', 0x32},
    {Qt::Key_N, "n", 'N', 0x31}, {Qt::Key_S, "s", 'S', 0x1F}, {Qt::Key_F1, "", 0x70, 0x3B},
};
// The key of "й" (Q on a US keyboard), which is no shortcut.
constexpr Stroke kRussianQ{0x0419, "й", 'Q', 0x10};
constexpr Stroke kLatinQ{Qt::Key_Q, "q", 'Q', 0x10};
#else
// The shortcuts' keys under the Russian layout alone: the symbols are
// Cyrillic (Ctrl+M gives "ь"), the key codes those of G, X, B, M, N, S, F1.
constexpr Stroke kRussian[] = {
    {0x041F, "п", 0x6d0, 42}, {0x0427, "ч", 0x6de, 53}, {0x0418, "и", 0x6c9, 56},     {0x042C, "ь", 0x6d8, 58},
    {0x0422, "т", 0x6d4, 57}, {0x042B, "ы", 0x6d9, 39}, {Qt::Key_F1, "", 0xffbe, 67},
};
// Under "us": Latin keys.
constexpr Stroke kLatin[] = {
    {Qt::Key_G, "g", 'g', 42}, {Qt::Key_X, "x", 'x', 53}, {Qt::Key_B, "b", 'b', 56},        {Qt::Key_M, "m", 'm', 58},
    {Qt::Key_N, "n", 'n', 57}, {Qt::Key_S, "s", 's', 39}, {Qt::Key_F1, "", 0xffbe, 67},
};
// The key of "й" (Q on a US keyboard), which is no shortcut.
constexpr Stroke kRussianQ{0x0419, "й", 0x6ca, 24};
constexpr Stroke kLatinQ{Qt::Key_Q, "q", 'q', 24};
#endif

Qt::KeyboardModifiers ModifiersOf(int key) { return key == Qt::Key_F1 ? Qt::NoModifier : Qt::ControlModifier; }

class MenuTest : public MainWindowTest {
 protected:
  void Press(Qt::Key key, QWidget* to = nullptr) { QTest::keyClick(to ? to : Main().Form(), key, ModifiersOf(key)); }
  // Delivers a stroke as Qt delivers a key press: first the shortcut
  // override (Qt tries its own shortcuts only when no widget claims it),
  // then the press and the release. Returns whether the override was
  // claimed.
  bool Press(const Stroke& s, QWidget* to = nullptr) {
    QWidget* w = to ? to : Main().Form();
    const Qt::KeyboardModifiers mods = ModifiersOf(s.key);
    const QString text = QString::fromUtf8(s.text);
    QKeyEvent override(QEvent::ShortcutOverride, s.key, mods, s.keyCode, s.keysym, 0, text);
    override.setAccepted(false);
    QApplication::sendEvent(w, &override);
    QKeyEvent press(QEvent::KeyPress, s.key, mods, s.keyCode, s.keysym, 0, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, s.key, mods, s.keyCode, s.keysym, 0, text);
    QApplication::sendEvent(w, &release);
    return override.isAccepted();
  }
  std::size_t StartLines() { return windows_.statisticsWindow->Get<Memo>("Memo1").Lines().size(); }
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
  Window& stat = *windows_.statisticsWindow;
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
      for (const Stroke& s : kRussian)
        if (s.key != Qt::Key_F1) Press(s, to);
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
  EXPECT_TRUE(windows_.statisticsWindow->AlphaBlend());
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
    platform_->CreateWindow(AboutWindow::Layout(), about_.Handlers(), [this](Window& w) { windows_.aboutWindow = &w; });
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

  EXPECT_EQ(OpensModally(Qt::Key_S, *windows_.statisticsWindow), QPoint(0, 0));
  EXPECT_EQ(OpensModally(Qt::Key_F1, *windows_.aboutWindow), QPoint(170, 200));

  state_.CpuMHz = 2000;
  Press(Qt::Key_B);
  EXPECT_TRUE(Main().Item("BendForm")->Checked());
  EXPECT_TRUE(Main().AlphaBlend());
  EXPECT_TRUE(windows_.statisticsWindow->AlphaBlend());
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

// The shortcut value of a key press is the key's virtual-key code, as on
// Windows: by its symbol in a layout that writes Latin letters, by its
// place in a layout of another script. On X11 the place is the XKB key
// code, the native scan code; on Windows the native virtual key already
// names the key so. A key outside the shortcuts' set gives none.
TEST(ShortCutOfKeyPress, NamesTheKeyAsWindowsWould) {
  const struct {
    const char* what;
    int key;
    Qt::KeyboardModifiers mods;
    quint32 nativeScanCode;
    quint32 nativeVirtualKey;
    ShortCut expected;
  } cases[] = {
#if defined(Q_OS_WIN)
      {"Ctrl+M, US layout", Qt::Key_M, Qt::ControlModifier, 0x32, 'M', CtrlKey('M')},
      {"Ctrl+M, Russian layout: \"ь\"", 0x042C, Qt::ControlModifier, 0x32, 'M', CtrlKey('M')},
      {"Ctrl+G, Russian layout: \"п\"", 0x041F, Qt::ControlModifier, 0x22, 'G', CtrlKey('G')},
      {"Ctrl+Q, Russian layout: \"й\"", 0x0419, Qt::ControlModifier, 0x10, 'Q', CtrlKey('Q')},
      {"Ctrl+1, Russian layout", Qt::Key_1, Qt::ControlModifier, 0x02, '1', CtrlKey('1')},
      {"Ctrl+Shift+Alt+M, Russian layout", 0x042C, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, 0x32,
       'M', static_cast<ShortCut>(kCtrl | kShift | kAlt | 'M')},
      {"F1", Qt::Key_F1, Qt::NoModifier, 0x3B, 0x70, kF1},
      {"Ctrl+A on the Q key, French layout: the symbol", Qt::Key_A, Qt::ControlModifier, 0x10, 'A', CtrlKey('A')},
      {"keypad 5", Qt::Key_5, Qt::KeypadModifier, 0x4C, 0x65, 0x65},
      {"Ctrl+M without a native key code (as Qt's tests send it)", Qt::Key_M, Qt::ControlModifier, 0, 0, CtrlKey('M')},
      {"a Cyrillic letter without a native key code", 0x042C, Qt::ControlModifier, 0, 0, 0},
      {"Ctrl alone", Qt::Key_Control, Qt::ControlModifier, 0x1D, 0x11, 0},
      {"Ctrl+; (a key outside the set)", Qt::Key_Semicolon, Qt::ControlModifier, 0x27, 0xBA, 0},
      {"Meta+M: no shortcut holds the Windows key", Qt::Key_M, Qt::MetaModifier, 0x32, 'M', 0},
#else
      {"Ctrl+M, US layout", Qt::Key_M, Qt::ControlModifier, 58, 0, CtrlKey('M')},
      {"Ctrl+M, Russian layout: \"ь\"", 0x042C, Qt::ControlModifier, 58, 0, CtrlKey('M')},
      {"Ctrl+G, Russian layout: \"п\"", 0x041F, Qt::ControlModifier, 42, 0, CtrlKey('G')},
      {"Ctrl+Q, Russian layout: \"й\"", 0x0419, Qt::ControlModifier, 24, 0, CtrlKey('Q')},
      {"Ctrl+1, Russian layout", Qt::Key_1, Qt::ControlModifier, 10, 0, CtrlKey('1')},
      {"Ctrl+Shift+Alt+M, Russian layout", 0x042C, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, 58, 0,
       static_cast<ShortCut>(kCtrl | kShift | kAlt | 'M')},
      {"F1", Qt::Key_F1, Qt::NoModifier, 67, 0, kF1},
      {"Ctrl+A on the Q key, French layout: the symbol", Qt::Key_A, Qt::ControlModifier, 24, 0, CtrlKey('A')},
      {"keypad 5", Qt::Key_5, Qt::KeypadModifier, 84, 0, 0x65},
      {"Ctrl+M without a native key code (as Qt's tests send it)", Qt::Key_M, Qt::ControlModifier, 0, 0, CtrlKey('M')},
      {"a Cyrillic letter without a native key code", 0x042C, Qt::ControlModifier, 0, 0, 0},
      {"Ctrl alone", Qt::Key_Control, Qt::ControlModifier, 37, 0, 0},
      {"Meta+M: no shortcut holds the Windows key", Qt::Key_M, Qt::MetaModifier, 58, 0, 0},
#endif
  };
  for (const auto& c : cases) {
    const QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.nativeScanCode, c.nativeVirtualKey, 0);
    EXPECT_EQ(ShortCutOfKeyPress(e), c.expected) << c.what;
  }
}

// Each shortcut of the menu acts exactly once on its key under each
// layout, with the menu bar shown and hidden, and claims the press from
// Qt's own shortcuts. "Qt's keys" go through Qt's own delivery and
// shortcut matching, which must not act a second time.
class LayoutTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    platform_->CreateWindow(AboutWindow::Layout(), about_.Handlers(), [this](Window& w) { windows_.aboutWindow = &w; });
    for (const MenuItemDesign& m : MainWindow::Layout().menu) {
      QAction* a = Main().Item(m.name)->Action();
      QObject::connect(a, &QAction::triggered, [this, name = m.name] { ++fired_[name]; });
    }
  }
  // Presses a key, by Qt's delivery or as a stroke, and closes the window
  // it opens modally, if any; returns the items it chose.
  std::map<std::string, int> Choose(const Stroke& s, bool qtKeys) {
    fired_.clear();
    if (s.keyCode == kLatin[5].keyCode || s.keyCode == kLatin[6].keyCode)  // Ctrl+S and F1 open a window modally
      QTimer::singleShot(150, [this] {
        for (Window* w : {windows_.statisticsWindow, windows_.aboutWindow})
          if (w->Showing()) w->Close();
      });
    if (qtKeys) {
      Press(static_cast<Qt::Key>(s.key));
    } else {
      EXPECT_TRUE(Press(s)) << s.text << ": the override is not claimed";
    }
    if (Main().Showing()) {  // Ctrl+X ends the program
      EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Main().Form(); }, 2000));
    }
    return fired_;
  }

  AboutWindow about_{windows_};
  std::map<std::string, int> fired_;
};

TEST_F(LayoutTest, EveryShortcutActsOnceOnItsKeyInEveryLayout) {
  const char* items[] = {"N12", "N6", "BendForm", "ShowMenu", "ShowStatBar", "N8", "N4"};  // as the strokes
  // Under "ru,us" with Russian active, Qt finds the Latin symbol of a Ctrl
  // combination in the other layout: Latin keys, Cyrillic texts and keysyms.
  const struct {
    const char* layout;
    const Stroke* keys;
    const Stroke* symbols;
    bool qtKeys;
  } layouts[] = {{"Qt's keys", kLatin, kLatin, true},
                 {"us", kLatin, kLatin, false},
                 {"ru,us", kLatin, kRussian, false},
                 {"ru", kRussian, kRussian, false}};
  const int height = Main().Height();
  for (bool barHidden : {false, true}) {
    if (barHidden) Press(Qt::Key_M);
    ASSERT_EQ(Shown("N1"), !barHidden);
    for (const auto& l : layouts) {
      auto stroke = [&l](int i) { return Stroke{l.keys[i].key, l.symbols[i].text, l.symbols[i].keysym, l.keys[i].keyCode}; };
      for (int i = 0; i < 7; ++i) {
        if (std::string(items[i]) == "N6") continue;  // Ctrl+X ends the program: last, below
        const auto fired = Choose(stroke(i), l.qtKeys);
        EXPECT_EQ(fired, (std::map<std::string, int>{{items[i], 1}})) << l.layout << ", " << items[i];
      }
      // Ctrl+B, Ctrl+M and Ctrl+N acted once each: once more each, and the window is as before.
      for (int i : {2, 3, 4}) Choose(stroke(i), l.qtKeys);
      EXPECT_EQ(Shown("N1"), !barHidden) << l.layout;
      EXPECT_EQ(Main().GetBorderStyle(), BorderStyle::Single) << l.layout;
      EXPECT_EQ(Main().Height(), height - (barHidden ? 19 : 0)) << l.layout;
      EXPECT_FALSE(Main().Item("BendForm")->Checked()) << l.layout;
    }
  }
  EXPECT_EQ(Choose(kRussian[1], false), (std::map<std::string, int>{{"N6", 1}}));
  EXPECT_FALSE(Main().Showing());
}

// A key that is no shortcut under any layout is left to Qt.
TEST_F(LayoutTest, OtherKeysAreNotClaimed) {
  for (const Stroke& s : {kRussianQ, kLatinQ}) {
    fired_.clear();
    EXPECT_FALSE(Press(s)) << s.text;
    EXPECT_TRUE(fired_.empty()) << s.text;
  }
}

}  // namespace
}  // namespace zintar::qt::testing
