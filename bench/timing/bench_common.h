#pragma once
// What the timing bench's modes share: the result files, the eight
// intervals of a target's run, the game prepared as the bench runs it and
// played with a bench beside it, and the modes themselves, one file each:
// the floor (floor_bench.cpp), one game (game_bench.cpp), the long run
// (long_run_bench.cpp) and, on Linux, what the player feels
// (feel_bench.cpp). timing_bench.cpp reads the command line.

#include <QApplication>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/program.h"
#include "platform/qt/qt_platform.h"

namespace zintar::bench {

using nlohmann::ordered_json;

inline double Ms(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }

// Writes a result file; false, with the reason on stderr, when it cannot
// be written whole.
bool WriteFile(const std::string& path, const char* data, std::size_t size);
bool WriteJson(const std::string& path, const ordered_json& doc);

// The eight intervals of a target's run, and how many ticks each cycle has.
inline constexpr std::array<int, 8> kIntervals = {56, 51, 46, 42, 38, 35, 32, 29};
inline constexpr int kTicksPerCycle = 56;

// The target (1 to 8) whose size timer obj is ("size", "size2" … "size8"),
// or 0.
int TargetOfTimer(const QObject* obj);

// A bench beside the game: from Begin() on, Step() runs every 50 ms, on
// the game's thread, until the bench stops or changes its poll.
class SteppedBench : public QObject {
 public:
  void Begin() {
    poll_.setInterval(50);
    QObject::connect(&poll_, &QTimer::timeout, this, [this] { Step(); });
    poll_.start();
  }

 protected:
  virtual void Step() = 0;
  QTimer poll_;
};

// A private settings file with every sound switched on.
QString PrepareSettings(const QTemporaryDir& dir);
// The game as the bench runs it: that settings file, the game's own sounds,
// its error boxes on standard error. False when the file cannot be written.
bool PrepareOptions(const QTemporaryDir& dir, qt::QtOptions& options);

// Plays the game with a bench of kind B beside it (made from the platform,
// the program and args) until the game's process would end, then hands the
// bench to done while the game still stands. False when the game's options
// cannot be prepared.
template <class B, class... Args>
bool PlayBeside(int argc, char** argv, const std::function<void(B&)>& done, Args... args) {
  qt::PrepareToolkit();
  QApplication app(argc, argv);
  QTemporaryDir dir;
  qt::QtOptions options;
  if (!PrepareOptions(dir, options)) return false;
  qt::QtPlatform platform(options);
  Program program(platform);
  B bench(platform, program, args...);
  app.installEventFilter(&bench);
  QTimer::singleShot(0, &bench, [&bench] { bench.Begin(); });
  program.Run();
  app.removeEventFilter(&bench);
  done(bench);
  return true;
}

// The modes; each writes its JSON document to `out` and returns the
// process's exit status.
// Eight timers launched 100 ms apart, each going through the eight
// intervals, 56 ticks at each, then again from the first, for the given
// time, on the system's finest sleep.
int RunFloor(const std::string& out, double seconds);
// One game from the start click to the statistics window (game_bench.cpp).
int RunGame(int argc, char** argv, const std::string& out, bool clicks, const std::string& floorOut, int idleSeconds,
            bool clockFromStdin);
// Whole games back to back in one game process.
int RunLongRun(int argc, char** argv, const std::string& out, int games);
#ifdef ZINTAR_BENCH_LINUX
// The floor on the display for the given time, then the game for as long;
// `display` names the display in the results (X11, XWayland).
int RunFeel(int argc, char** argv, const std::string& out, double seconds, const std::string& display);
#endif

}  // namespace zintar::bench
