// How long a whole game takes in virtual time: the script is parsed once,
// then each iteration runs the whole program (start-up, a full game of
// eight levels, the report, the end of the run) on the virtual platform.

#include <benchmark/benchmark.h>

#include <string>

#include "tools/sim/sim_runner.h"

namespace {

void BM_FullGameNoClicks(benchmark::State& st) {
  const auto script = zintar::sim::ParseScript("at 0 close\nat 500 click 320 250\n");
  for (auto _ : st) {
    auto doc = zintar::sim::RunScript(script);
    benchmark::DoNotOptimize(doc);
  }
}
BENCHMARK(BM_FullGameNoClicks)->Unit(benchmark::kMillisecond);

// A busy player: a click on target 1 every 50 ms and a miss every 500 ms
// for the whole game.
void BM_FullGameBusyPlayer(benchmark::State& st) {
  std::string text = "at 0 close\nat 500 click 320 250\n";
  for (int t = 600; t < 165000; t += 50) {
    text += "at " + std::to_string(t) + " click-target " + std::to_string(1 + (t / 50) % 8) + "\n";
    if (t % 500 == 0) text += "at " + std::to_string(t) + " click 320 150\n";
  }
  const auto script = zintar::sim::ParseScript(text);
  for (auto _ : st) {
    auto doc = zintar::sim::RunScript(script);
    benchmark::DoNotOptimize(doc);
  }
}
BENCHMARK(BM_FullGameBusyPlayer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
