// The whole program on Linux: the session's end by the signals a logout,
// a closed terminal or Ctrl+C send, signals the game was started with
// ignored, and the game's own command line, seen in its memory map.

#include <QProcess>
#include <csignal>

#include "platform/qt/qt_session_end.h"
#include "startup_fixture.h"

namespace zintar::qt::testing {
namespace {

// The session ending under the game (logout or shutdown: TERM; the
// terminal closed: HUP; its Ctrl+C: INT) ends it as "Выход" does: the run
// returns and the switches changed during it are saved, also while the
// about window is shown modally.
TEST_F(StartUpTest, TheSessionsEndEndsTheGameAsExitDoes) {
  struct Case {
    int signal;
    bool aboutOpen;  // the signal comes while the about window is shown
  };
  for (const Case& c : std::vector<Case>{{SIGTERM, false}, {SIGHUP, false}, {SIGINT, true}}) {
    SCOPED_TRACE(c.signal);
    Store("SoundFon=0\nSoundCaptured=0\nSoundMiss=0\nSoundReward=0\nBendForm=0\n");
    bool changed = false;
    const int rc = Run({CloseCredits(),
                        [&] {
                          QtWindow& main = *Find("Form1");
                          if (QApplication::activeWindow() != main.Form()) return false;
                          // Ctrl+B's mark and a sound switch, as a player changes them.
                          main.Item("BendForm")->Action()->trigger();
                          main.Item("SoundMiss")->Action()->trigger();
                          changed = main.Get<MenuItem>("BendForm").Checked();
                          // F1 from an event of its own: the about window's modal run
                          // must not hold up this driver.
                          if (c.aboutOpen)
                            QTimer::singleShot(0, main.Form(), [&main] { QTest::keyClick(main.Form(), Qt::Key_F1); });
                          return true;
                        },
                        [&] {
                          if (c.aboutOpen && !Find("FAboutMe")->Showing()) return false;
                          raise(c.signal);
                          return true;
                        }});
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(Saved("BendForm").toInt(), 1);
    EXPECT_EQ(Saved("SoundMiss").toInt(), 1);
    program_.reset();
    platform_.reset();
  }
  EXPECT_EQ(errors_, std::vector<std::string>{});
}

// A signal the game was started with ignored stays ignored: `nohup zintar`
// keeps the game when its terminal closes (HUP), and a shell's background
// job takes no Ctrl+C (INT). The game plays on until "Выход".
TEST_F(StartUpTest, ASignalIgnoredAtStartStaysIgnored) {
  for (int sig : {SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(sig, &ignore, &before);
    bool playsOn = false;
    const int rc = Run({CloseCredits(),
                        [&] {
                          if (QApplication::activeWindow() != Find("Form1")->Form()) return false;
                          raise(sig);
                          return true;
                        },
                        // Ten ticks of the driver: time enough for a caught
                        // signal to end the run.
                        [&, ticks = 0]() mutable {
                          if (++ticks < 10) return false;
                          playsOn = !platform_->Ending();
                          if (playsOn) Find("Form1")->Close();
                          return true;
                        }});
    struct sigaction after {};
    sigaction(sig, &before, &after);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(playsOn) << "the ignored signal ended the game";
    EXPECT_EQ(after.sa_handler, SIG_IGN) << "the game left the signal caught";
    program_.reset();
    platform_.reset();
  }
}

// The game takes no arguments and gives Qt none: options Qt would read
// from a command line (here a display platform that does not exist) leave
// the game as it is, where Qt would refuse to start.
TEST(CommandLine, QtReadsNoOptionsFromIt) {
  QTemporaryDir dir;
  QProcess game;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  env.insert("PULSE_SERVER", "unix:" + dir.filePath("no-audio-server"));
  game.setProcessEnvironment(env);
  game.setWorkingDirectory(dir.path());
  game.setProcessChannelMode(QProcess::MergedChannels);
  game.start(QStringLiteral(ZINTAR_GAME_EXE), {"-platform", "no-such-platform", "-reverse"});
  ASSERT_TRUE(game.waitForStarted(10000));
  // Qt loads the display platform its application is made with: the
  // environment's offscreen one, seen in the process's memory map, where a
  // Qt that read the command line would have ended for want of its own.
  QFile maps(QStringLiteral("/proc/%1/maps").arg(game.processId()));
  bool offscreen = false;
  const bool settled = QTest::qWaitFor(
      [&] {
        if (game.state() == QProcess::NotRunning) return true;
        if (maps.open(QIODevice::ReadOnly)) {
          offscreen = maps.readAll().contains("libqoffscreen.so");
          maps.close();
        }
        return offscreen;
      },
      30000);
  const QString said = QString::fromLocal8Bit(game.readAll());
  ASSERT_EQ(game.state(), QProcess::Running) << "the game ended with " << game.exitCode() << ": " << said.toStdString();
  EXPECT_TRUE(settled && offscreen) << "the game did not load the offscreen platform within 30 s";
  EXPECT_FALSE(said.contains("no-such-platform")) << said.toStdString();
  game.kill();
  game.waitForFinished(5000);
}

}  // namespace
}  // namespace zintar::qt::testing
