#pragma once
// What the timing bench asks of the system it runs on: its clocks, its own
// CPU time and memory, a sleep to an absolute due time for the floor, and
// a copy of itself started beside it. One implementation per system
// (bench_system_linux.cpp, bench_system_windows.cpp).

#include <cstdint>
#include <string>
#include <vector>

namespace zintar::bench {

// The monotonic clock every tick, click and sound is timed on, in ns.
std::int64_t NowNs();
// The moment this process was started and the clock it is read on
// (ProcessClockNs() now), in ns; the first paint is timed from it.
std::int64_t ProcessStartNs();
std::int64_t ProcessClockNs();
// CPU time of the whole process so far, user and system, in ms.
double CpuMs();
// Resident memory now and at its peak, in KiB; -1 when not known.
long RssKb();
long PeakRssKb();
// What the C library's heap has handed out and not had back, in KiB: a
// figure that grows means memory still held, not a heap that keeps what
// was freed; -1 where the system does not say.
long HeapInUseKb();
// Context switches of every thread of this process so far (each a wake-up
// of a sleeping thread or a thread put aside); -1 where the system does not
// count them for a process.
std::int64_t ContextSwitches();
// Sleeps until NowNs() reaches due, with the finest timer the system has.
void SleepUntilNs(std::int64_t due);
// What SleepUntilNs sleeps on, said in the results.
std::string FloorTimerName();

// A program started beside the bench; Wait() is true when it ended with
// status 0.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args);
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();
  bool Started() const;
  bool Wait();

 private:
  std::intptr_t handle_ = -1;
};

}  // namespace zintar::bench
