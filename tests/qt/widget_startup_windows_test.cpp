// The whole program on Windows: the game's own command line, seen in the
// modules its process loads.

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <vector>

#include "qt_fixture.h"

// The system's own interface last (see windows_api.h).
#include "windows_api.h"
#include <psapi.h>

namespace zintar::qt::testing {
namespace {

// Whether the process has loaded a module of this name (case as Windows
// ignores it).
bool Loaded(HANDLE process, const QString& module) {
  std::vector<HMODULE> modules(512);
  DWORD needed = 0;
  if (!EnumProcessModulesEx(process, modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed,
                            LIST_MODULES_ALL))
    return false;
  modules.resize(std::min<std::size_t>(modules.size(), needed / sizeof(HMODULE)));
  for (HMODULE m : modules) {
    wchar_t name[MAX_PATH];
    const DWORD n = GetModuleBaseNameW(process, m, name, MAX_PATH);
    if (n > 0 && QString::fromWCharArray(name, static_cast<qsizetype>(n)).compare(module, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

// The game takes no arguments and gives Qt none: options Qt would read
// from a command line (here a display platform that does not exist) leave
// the game as it is, where Qt would refuse to start.
TEST(CommandLine, QtReadsNoOptionsFromIt) {
  QTemporaryDir dir;
  QProcess game;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  game.setProcessEnvironment(env);
  game.setWorkingDirectory(dir.path());
  game.setProcessChannelMode(QProcess::MergedChannels);
  game.start(QStringLiteral(ZINTAR_GAME_EXE), {"-platform", "no-such-platform", "-reverse"});
  ASSERT_TRUE(game.waitForStarted(10000));
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, static_cast<DWORD>(game.processId()));
  ASSERT_NE(process, nullptr);
  // Qt loads the display platform its application is made with: the
  // environment's offscreen one, where a Qt that read the command line
  // would have ended for want of its own.
  bool offscreen = false;
  const bool settled = QTest::qWaitFor(
      [&] {
        if (game.state() == QProcess::NotRunning) return true;
        offscreen = Loaded(process, QStringLiteral("qoffscreen.dll"));
        return offscreen;
      },
      30000);
  CloseHandle(process);
  const QString said = QString::fromLocal8Bit(game.readAll());
  ASSERT_EQ(game.state(), QProcess::Running) << "the game ended with " << game.exitCode() << ": " << said.toStdString();
  EXPECT_TRUE(settled && offscreen) << "the game did not load the offscreen platform within 30 s";
  EXPECT_FALSE(said.contains("no-such-platform")) << said.toStdString();
  game.kill();
  game.waitForFinished(5000);
}

}  // namespace
}  // namespace zintar::qt::testing
