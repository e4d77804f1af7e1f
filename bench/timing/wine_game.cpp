#include "bench/timing/wine_game.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/timing/bench_system.h"
#include "bench/timing/sound_latency.h"
#include "tests/audio/monitor_recorder.h"

extern char** environ;

namespace zintar::bench {
namespace {

using nlohmann::ordered_json;

// Starts args with its standard input and output on pipes; -1 when it cannot.
pid_t SpawnPiped(const std::vector<std::string>& args, int& toChild, int& fromChild) {
  int in[2], out[2];
  // Close-on-exec keeps the parent's ends out of the child: holding the write end of its own
  // input, it would never see that input end. The copies made by dup2 on 0 and 1 stay open.
  if (pipe2(in, O_CLOEXEC) != 0) return -1;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return -1;
  }
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  // The parent must drop the child's ends: while it held out[1] itself, reading fromChild would
  // never reach end of file.
  close(in[0]);
  close(out[1]);
  toChild = in[1];
  fromChild = out[0];
  return pid;
}

// The Windows bench's clock read on this side's: the offset measured at the
// start click and at the end, drawn as a straight line between them.
std::int64_t OnThisClock(const ordered_json& game, std::int64_t sinceStartNs) {
  const std::int64_t start = game["start_ns"].get<std::int64_t>();
  const double a = game["clock"]["start"]["offset_ns"].get<double>();
  const double b = game["clock"]["end"]["offset_ns"].get<double>();
  const double wall = game["wall_ms"].get<double>() * 1e6;
  // The offset is this clock minus the other. With a = 1 ms, b = 3 ms and a wall time of 60 s, a
  // moment 30 s in gets 2 ms. A zero wall time would divide by zero, so a alone is used.
  const double offset = wall > 0 ? a + (b - a) * static_cast<double>(sinceStartNs) / wall : a;
  return start + sinceStartNs + static_cast<std::int64_t>(offset);
}

}  // namespace

int RunWineGame(int argc, char** argv) {
  const std::string out = argv[2], gameOut = argv[3];
  bool clicks = false;
  std::vector<std::string> command;
  for (int i = 4; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--clicks") {
      clicks = true;
    } else if (a == "--") {
      // Everything after -- belongs to the command, so a --clicks there does not switch on
      // recording here.
      command.assign(argv + i + 1, argv + argc);
      break;
    }
  }
  if (command.empty()) {
    std::fprintf(stderr, "wine-game: no command after --\n");
    return 2;
  }
  audio::MonitorRecorder recorder;
  if (clicks && !recorder.Start()) {
    std::fprintf(stderr, "wine-game: cannot record the null sink\n");
    return 1;
  }
  int toChild = -1, fromChild = -1;
  const pid_t pid = SpawnPiped(command, toChild, fromChild);
  if (pid < 0) {
    std::fprintf(stderr, "wine-game: cannot start %s\n", command[0].c_str());
    return 1;
  }
  FILE* lines = fdopen(fromChild, "r");
  char line[4096];
  while (lines && std::fgets(line, sizeof line, lines)) {
    // Windows text output may end its lines in \r\n; with the \r left on, "clock?" would not
    // match.
    std::string l(line);
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    if (l == "clock?") {
      const std::string now = std::to_string(NowNs()) + "\n";
      if (write(toChild, now.data(), now.size()) != static_cast<ssize_t>(now.size())) break;
    } else {
      std::printf("%s\n", l.c_str());
      std::fflush(stdout);
    }
  }
  // Both pipes are closed before the wait, so a child still reading or writing gets an end or an
  // error and the two cannot block each other.
  if (lines) std::fclose(lines);
  close(toChild);
  int status = 0;
  const bool ended = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  recorder.Stop();
  if (!ended) {
    std::fprintf(stderr, "wine-game: the Windows bench failed\n");
    return 1;
  }
  ordered_json game;
  try {
    std::ifstream f(gameOut);
    game = ordered_json::parse(f);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wine-game: cannot read %s: %s\n", gameOut.c_str(), e.what());
    return 1;
  }
  game["under_wine"] = true;
  if (clicks) {
    // The sound files are looked up as the game looks them up, beside this program too.
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    std::vector<Click> log;
    for (const auto& c : game["click_log"])
      log.push_back({static_cast<std::int64_t>(c["t_ms"].get<double>() * 1e6), c["target"].get<int>(),
                     c["hit"].get<bool>(), c["sound"].get<std::string>(), c["cut_off"].get<bool>()});
    // The sounds are measured on this side's clock: each click moved onto it.
    const std::int64_t start = OnThisClock(game, 0);
    // MeasureSoundLatency adds start again, so only the drift stays in c.t: with the offsets
    // above, a click at 30 s becomes 30.001 s.
    for (Click& c : log) c.t = OnThisClock(game, c.t) - start;
    game["recorded_seconds"] = static_cast<double>(recorder.Frames()) / 44100.0;
    game["sound_latency"] = MeasureSoundLatency(recorder, log, start);
    // A sound that was not found still has an entry, with a null latency; empty means that no
    // click named a sound.
    if (game["sound_latency"].empty()) {
      std::fprintf(stderr, "wine-game: no click started a sound: the sound figures are missing\n");
      return 1;
    }
  }
  std::ofstream f(out);
  f << game.dump() << '\n';
  f.close();
  // Tested after close, since buffered output may fail only when it is flushed.
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace zintar::bench
