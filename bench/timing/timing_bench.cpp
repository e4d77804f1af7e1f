// The timing bench of the real game: runs the whole program on the Qt
// adapter, plays one game from the start click to the statistics window
// and records the real time of every tick of the eight cycle timers, the
// game's wall time, CPU time, memory, first frame, idle wake-ups,
// allocations and the click-to-sound latency. Its other modes are the
// floor, a bare loop that sleeps with the system's finest timer to the due
// times of eight timers on the same intervals; the long run, whole games
// back to back in one process (ten by default) with the process's memory
// and the statistics window's first paint after each; and on Linux what
// the player feels (feel): real clicks through the X server and the
// game's frames as the X server reports them drawn, each beside a bare X
// program's (x_feel.h). Every mode
// writes one JSON document; bench/report.py turns the documents of a run
// into bench/results.md. A run whose figures cannot all be written (its
// document, the floor's beside the game, the kept recording) exits with
// status 1.
//
//   zintar_timing_bench game OUT.json [--clicks] [--floor FLOOR.json] [--idle-seconds N] [--clock-from-stdin]
//   zintar_timing_bench floor OUT.json SECONDS
//   zintar_timing_bench long-run OUT.json [--games N]
//   zintar_timing_bench wine-game OUT.json GAME.json [--clicks] -- COMMAND...     (Linux)
//   zintar_timing_bench feel OUT.json [--seconds N] [--display NAME]              (Linux)
//
// The game mode needs a display (the bench's script runs it under Xvfb) and,
// for the sound figures, an audio server whose null sink "nullsink" can be
// recorded with parec. The Windows build of the bench runs under wine, where
// no Linux recorder can be reached: there the Linux bench's wine-game mode
// starts COMMAND (wine and the Windows bench's game mode with
// --clock-from-stdin), records the null sink, tells the Windows bench its
// clock on request, and measures the sounds of the clicks the Windows bench
// wrote to GAME.json.

#include <cstdio>
#include <string>

#include "bench/timing/bench_common.h"
#ifdef ZINTAR_BENCH_LINUX
#include "bench/timing/wine_game.h"
#endif

int main(int argc, char** argv) {
  using namespace zintar::bench;
  if (argc >= 4 && std::string(argv[1]) == "floor") return RunFloor(argv[2], std::stod(argv[3]));
#ifdef ZINTAR_BENCH_LINUX
  if (argc >= 4 && std::string(argv[1]) == "wine-game") return RunWineGame(argc, argv);
#endif
  if (argc >= 3 && std::string(argv[1]) == "long-run") {
    int games = 10;
    for (int i = 3; i + 1 < argc; ++i)
      if (std::string(argv[i]) == "--games") games = std::stoi(argv[++i]);
    int qtArgc = 1;
    return RunLongRun(qtArgc, argv, argv[2], games);
  }
#ifdef ZINTAR_BENCH_LINUX
  if (argc >= 3 && std::string(argv[1]) == "feel") {
    double seconds = 90;
    std::string display = "X11";
    for (int i = 3; i + 1 < argc; ++i) {
      const std::string a = argv[i];
      if (a == "--seconds")
        seconds = std::stod(argv[++i]);
      else if (a == "--display")
        display = argv[++i];
    }
    int qtArgc = 1;
    return RunFeel(qtArgc, argv, argv[2], seconds, display);
  }
#endif
  if (argc >= 3 && std::string(argv[1]) == "game") {
    bool clicks = false, clockFromStdin = false;
    std::string floorOut;
    int idle = 10;
    for (int i = 3; i < argc; ++i) {
      const std::string a = argv[i];
      if (a == "--clicks")
        clicks = true;
      else if (a == "--clock-from-stdin")
        clockFromStdin = true;
      else if (a == "--floor" && i + 1 < argc)
        floorOut = argv[++i];
      else if (a == "--idle-seconds" && i + 1 < argc)
        idle = std::stoi(argv[++i]);
    }
    int qtArgc = 1;
    return RunGame(qtArgc, argv, argv[2], clicks, floorOut, idle, clockFromStdin);
  }
  std::fprintf(stderr,
               "usage: zintar_timing_bench game OUT.json [--clicks] [--floor FLOOR.json] [--idle-seconds N]"
               " [--clock-from-stdin]\n"
               "       zintar_timing_bench floor OUT.json SECONDS\n"
               "       zintar_timing_bench long-run OUT.json [--games N]\n"
#ifdef ZINTAR_BENCH_LINUX
               "       zintar_timing_bench wine-game OUT.json GAME.json [--clicks] -- COMMAND...\n"
               "       zintar_timing_bench feel OUT.json [--seconds N] [--display NAME]\n"
#endif
  );
  return 2;
}
