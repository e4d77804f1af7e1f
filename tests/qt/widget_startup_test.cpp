// The whole program on the Qt adapter, from Program::Run to its return: the
// title and the four windows, the credits window greeting the player once,
// the switches loaded at start and saved at the end, and the run ending
// with the main window, by the menu or by its close box.

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <map>

#include "platform/qt/qt_session_end.h"
#include "startup_fixture.h"

namespace zintar::qt::testing {
namespace {

TEST_F(StartUpTest, TheCreditsGreetThePlayerOnceAndExitSavesTheSwitches) {
  QRect mainOuter, creditsOuter;
  int creditsShown = 0;
  bool wasVisible = false;
  const int rc = Run({
      // The main window shows, and over it, modally, the credits window.
      [&] {
        QtWindow* lic = Find("FLicensing");
        if (!lic || !lic->Modal() || !lic->Showing()) return false;
        QtWindow& main = *Find("Form1");
        EXPECT_TRUE(main.Showing());
        EXPECT_EQ(platform_->Title(), "Zintar");
        mainOuter = QRect(main.Left(), main.Top(), main.Width(), main.Height());
        creditsOuter = QRect(lic->Left(), lic->Top(), lic->Width(), lic->Height());
        ++creditsShown;
        return true;
      },
      // A click on its Ok picture closes it.
      [&] {
        QtWindow& lic = *Find("FLicensing");
        QTest::mouseClick(lic.Form()->windowHandle(), Qt::LeftButton, {},
                          WindowPoint(lic, CentreOf(lic.Get<Control>("Image1"))));
        return true;
      },
      [&] { return !Find("FLicensing")->Showing() && QApplication::activeWindow() == Find("Form1")->Form(); },
      // The hand-back of the focus does not bring it again.
      [&, waited = 0]() mutable {
        wasVisible = wasVisible || Find("FLicensing")->Showing();
        return ++waited >= 15;
      },
      // "Выход" (Ctrl+X) ends the program.
      [&] {
        Find("Form1")->Item("SoundMiss")->Action()->trigger();
        QTest::keyClick(Find("Form1")->Form(), Qt::Key_X, Qt::ControlModifier);
        return true;
      },
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(creditsShown, 1);
  EXPECT_FALSE(wasVisible);
  // Centred over the main window, in outer sizes.
  EXPECT_EQ(creditsOuter.size(), QSize(311, 103));
  EXPECT_EQ(creditsOuter.left(), mainOuter.left() + (mainOuter.width() - 311) / 2);
  EXPECT_EQ(creditsOuter.top(), mainOuter.top() + (mainOuter.height() - 103) / 2);
  // The destroy event of the main window saved the five switches.
  EXPECT_EQ(Saved("SoundMiss").toInt(), 1);
  for (const char* name : {"SoundFon", "SoundCaptured", "SoundReward", "BendForm"})
    EXPECT_EQ(Saved(name).toInt(), 0) << name;
  EXPECT_EQ(errors_, std::vector<std::string>{});
}

TEST_F(StartUpTest, StoredSwitchesAreLoadedAndTheCloseBoxEndsAGameUnderWay) {
  Store("SoundFon=1\nSoundCaptured=1\nSoundMiss=0\nSoundReward=1\nBendForm=1\n");
  const int rc = Run({
      CloseCredits(),
      [&] {
        QtWindow& main = *Find("Form1");
        if (main.Get<Control>("Bstart").Visible() == false || QApplication::activeWindow() != main.Form()) return false;
        EXPECT_TRUE(main.Get<MenuItem>("SoundCaptured").Checked());
        EXPECT_TRUE(main.Get<MenuItem>("BendForm").Checked());
        EXPECT_FALSE(main.Get<MenuItem>("SoundMiss").Checked());
        EXPECT_EQ(program_->State().CpuMHz, RatedMHz());
        EXPECT_FALSE(main.AlphaBlend());  // windows start opaque whatever the mark says
        // The machine is rated above 500 MHz (on Linux it idles at 400, but
        // its rated 2400 count): Ctrl+B makes the window translucent; a
        // second Ctrl+B puts mark and window back.
        QTest::keyClick(main.Form(), Qt::Key_B, Qt::ControlModifier);
        EXPECT_TRUE(main.AlphaBlend());
        QTest::keyClick(main.Form(), Qt::Key_B, Qt::ControlModifier);
        EXPECT_FALSE(main.AlphaBlend());
        ClickAt(main, CentreOf(main.Get<Control>("Bstart")));
        return true;
      },
      // Targets are in play when the close box ends the program.
      [&] {
        QtWindow& main = *Find("Form1");
        if (!main.Get<Control>("Panel1").Visible()) return false;
        main.Form()->close();
        return true;
      },
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Saved("BendForm").toInt(), 1);
  EXPECT_EQ(Saved("SoundReward").toInt(), 1);
  EXPECT_EQ(errors_, std::vector<std::string>{});
}

// A settings key without one of its values: the load's error box comes up
// and the start goes on.
TEST_F(StartUpTest, AMissingValueIsShownAndTheStartGoesOn) {
  Store("SoundFon=1\n");
  const int rc = Run({
      [&] {
        QtWindow* lic = Find("FLicensing");
        if (!lic || !lic->Modal()) return false;
        EXPECT_EQ(errors_, std::vector<std::string>{"Failed to get data for 'SoundCaptured'"});
        lic->Close();
        return true;
      },
      [&] {
        Find("Form1")->Close();
        return true;
      },
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Saved("SoundCaptured").toInt(), 0);  // the exit writes every switch
}

// Two runs of the program on one settings file: the switches the first
// run changed, by their menu items, are the check marks the second run
// starts with. The first run reads a file of the earlier builds.
TEST_F(StartUpTest, TheSwitchesOneRunSavesAreTheNextRunsStart) {
  Store(
      "[HKEY_LOCAL_MACHINE]\nSoftware\\Kovamo%20soft\\Zintar\\SoundFon=1\n"
      "Software\\Kovamo%20soft\\Zintar\\SoundCaptured=0\nSoftware\\Kovamo%20soft\\Zintar\\SoundMiss=0\n"
      "Software\\Kovamo%20soft\\Zintar\\SoundReward=0\nSoftware\\Kovamo%20soft\\Zintar\\BendForm=0\n");
  const auto closeCredits = CloseCredits();
  auto marks = [&] {
    std::map<std::string, bool> m;
    for (const char* name : {"SoundFon", "SoundCaptured", "SoundMiss", "SoundReward", "BendForm"})
      m[name] = Find("Form1")->Get<MenuItem>(name).Checked();
    return m;
  };
  std::map<std::string, bool> firstStart, secondStart;
  Run({closeCredits, [&] {
         QtWindow& main = *Find("Form1");
         if (QApplication::activeWindow() != main.Form()) return false;  // the keys go to the active window
         firstStart = marks();
         for (const char* name : {"SoundFon", "SoundCaptured", "BendForm"}) main.Item(name)->Action()->trigger();
         QTest::keyClick(main.Form(), Qt::Key_X, Qt::ControlModifier);  // "Выход"
         return true;
       }});
  program_.reset();
  platform_.reset();
  Run({closeCredits, [&] {
         secondStart = marks();
         EXPECT_EQ(program_->State().CpuMHz, RatedMHz());
         Find("Form1")->Close();
         return true;
       }});
  EXPECT_EQ(firstStart, (std::map<std::string, bool>{{"SoundFon", true},
                                                     {"SoundCaptured", false},
                                                     {"SoundMiss", false},
                                                     {"SoundReward", false},
                                                     {"BendForm", false}}));
  EXPECT_EQ(secondStart, (std::map<std::string, bool>{{"SoundFon", false},
                                                      {"SoundCaptured", true},
                                                      {"SoundMiss", false},
                                                      {"SoundReward", false},
                                                      {"BendForm", true}}));
  QFile f(options_.settingsFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.contains("\nSoundCaptured=1\n")) << text.toStdString();
  EXPECT_FALSE(text.contains("HKEY")) << text.toStdString();
  EXPECT_EQ(errors_, std::vector<std::string>{});
}

// A session manager that asks the game to keep its data gets the switches
// saved at once, and the game plays on, since the user may still cancel the
// logout. The session's real end, the manager's quit, then ends the game as
// "Выход" does, saving what changed since.
TEST_F(StartUpTest, ACommitDataRequestSavesTheSwitchesAndTheGamePlaysOn) {
  Store("SoundFon=0\nSoundCaptured=0\nSoundMiss=0\nSoundReward=0\nBendForm=0\n");
  int savedAtCommit = -1;
  bool playsOn = false;
  const int rc = Run({CloseCredits(),
                      [&] {
                        QtWindow& main = *Find("Form1");
                        if (QApplication::activeWindow() != main.Form()) return false;
                        main.Item("SoundMiss")->Action()->trigger();
                        platform_->Session().CommitData();
                        savedAtCommit = Saved("SoundMiss").toInt();
                        return true;
                      },
                      // The logout is cancelled: the game goes on, and the
                      // player changes a switch before the real end.
                      [&, ticks = 0]() mutable {
                        if (++ticks < 10) return false;
                        playsOn = !platform_->Ending();
                        if (!playsOn) return true;
                        Find("Form1")->Item("BendForm")->Action()->trigger();
                        QEvent quit(QEvent::Quit);
                        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
                        return true;
                      }});
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(savedAtCommit, 1) << "the commit-data request did not save the switches";
  EXPECT_TRUE(playsOn) << "the commit-data request ended the game";
  QFile f(options_.settingsFile);  // read afresh: the same size as at the commit
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("\nBendForm=1\n")) << "the quit did not end the game as Exit does";
  EXPECT_EQ(errors_, std::vector<std::string>{});
}

// The game's icon as drawn at one size, to compare icons by their looks.
QImage IconImage(const QIcon& icon) { return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32); }

// Every window of the program, and its error box, shows the game's icon in
// its title bar and task bar entry, not the desktop's blank one.
TEST_F(StartUpTest, EveryWindowAndTheErrorBoxShowTheGamesIcon) {
  const QImage game = IconImage(QIcon(QStringLiteral(":/app_icon.png")));
  ASSERT_FALSE(game.isNull());
  options_.errorSink = nullptr;  // the real error box
  QImage errorBox;
  Run({
      [&] {
        QtWindow* lic = Find("FLicensing");
        if (!lic || !lic->Modal() || !lic->Showing()) return false;
        for (const char* name : {"Form1", "FLicensing", "FAboutMe", "FStatistic"})
          EXPECT_EQ(IconImage(Find(name)->Form()->windowIcon()), game) << name;
        lic->Close();
        return true;
      },
      // The driver goes on ticking while the error box runs its own loop.
      [&, shown = false]() mutable {
        if (shown || QApplication::activeWindow() != Find("Form1")->Form()) return false;
        shown = true;
        QTimer::singleShot(100, [&] {
          auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          if (!box) return;
          errorBox = IconImage(box->windowIcon());
          box->accept();
        });
        platform_->ShowError("a test error");
        Find("Form1")->Close();
        return true;
      },
  });
  EXPECT_EQ(errorBox, game) << "the error box did not show the game's icon";
}

}  // namespace
}  // namespace zintar::qt::testing
