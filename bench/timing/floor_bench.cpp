// The floor: a bare loop that sleeps with the system's finest timer to the
// due times of eight timers on the game's intervals, and notes when it woke.

#include <array>
#include <cstdint>
#include <vector>

#include "bench/timing/bench_common.h"
#include "bench/timing/bench_system.h"

namespace zintar::bench {

// Eight timers launched 100 ms apart, each going through the eight
// intervals, 56 ticks at each, then again from the first, for the given
// time. The loop sleeps to the earliest due time and notes the time it
// woke.
int RunFloor(const std::string& out, double seconds) {
  struct T {
    int step = 0, ticks = 0;
    std::int64_t due = 0;
  };
  std::array<T, 8> timers;
  const std::int64_t start = NowNs();
  const auto end = start + static_cast<std::int64_t>(seconds * 1e9);
  for (int k = 0; k < 8; ++k) timers[k].due = start + (k + 1) * 100'000'000ll + kIntervals[0] * 1'000'000ll;
  ordered_json ticks = ordered_json::array();
  std::vector<std::array<double, 3>> rec;
  rec.reserve(40000);
  for (;;) {
    int k = 0;
    for (int i = 1; i < 8; ++i)
      if (timers[i].due < timers[k].due) k = i;
    T& t = timers[k];
    if (t.due > end) break;
    SleepUntilNs(t.due);
    const std::int64_t woke = NowNs();
    const int interval = kIntervals[static_cast<std::size_t>(t.step)];
    rec.push_back({static_cast<double>(k + 1), static_cast<double>(interval), Ms(woke - start)});
    if (++t.ticks == kTicksPerCycle) {
      t.ticks = 0;
      t.step = (t.step + 1) % 8;
    }
    t.due += kIntervals[static_cast<std::size_t>(t.step)] * 1'000'000ll;
  }
  for (const auto& r : rec) ticks.push_back({static_cast<int>(r[0]), static_cast<int>(r[1]), r[2]});
  ordered_json doc;
  doc["kind"] = "floor";
  doc["seconds"] = seconds;
  doc["timer"] = FloorTimerName();
  doc["cpu_ms"] = CpuMs();
  doc["ticks"] = std::move(ticks);
  return WriteJson(out, doc) ? 0 : 1;
}

}  // namespace zintar::bench
