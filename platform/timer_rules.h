#pragma once
// The rules every adapter's window timers keep alike, written once: what
// writing a timer's interval or enabled flag does (TimerWrites), and when
// and in which order ticks come (TimerSchedule). An adapter adds only its
// clock: the virtual milliseconds of the simulator, or the monotonic
// nanoseconds of the real game's kernel timer.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "platform/platform.h"

namespace zintar {

// A timer's interval and enabled flag as the game writes them. A new
// interval written to a running timer starts a full new period from that
// moment; writing the current interval, or enabling an enabled timer,
// changes nothing and leaves the next tick where it was; a stopped timer
// keeps its interval. An adapter says only what a change means on its
// clock, in Rearm().
class TimerWrites : public Timer {
 public:
  std::uint32_t Interval() const final { return interval_; }
  bool Enabled() const final { return enabled_; }
  void SetInterval(std::uint32_t ms) final {
    if (ms == interval_) return;
    interval_ = ms;
    Rearm();
  }
  void SetEnabled(bool on) final {
    if (on == enabled_) return;
    enabled_ = on;
    Rearm();
  }

  // Whether the timer ticks: enabled, with an interval above zero. A zero
  // interval never fires, however long the timer stays enabled.
  bool Running() const { return enabled_ && interval_ != 0; }

 protected:
  // Stopped, at the design's interval; the adapter's constructor enables
  // it when the design does.
  explicit TimerWrites(std::uint32_t interval) : interval_(interval) {}

  // Runs after a write changed the interval or the flag: a running timer
  // starts a fresh period from now, any other ticks no more.
  virtual void Rearm() = 0;

 private:
  std::uint32_t interval_;
  bool enabled_ = false;
};

// When the window timers of one platform tick, on the adapter's clock (any
// unit, the same for every call):
// - A timer started at `from` with an interval is due at from + interval.
// - Of the timers due, the one with the earliest due time ticks first;
//   of timers due at the same moment, the one armed first. Every start
//   and every tick arms its timer, taking the next number of one counter
//   that all the platform's timers share.
// - A tick arms its timer again before its handler runs: due one interval
//   after the tick's own due time, or, for a timer that fell a whole
//   period or more behind, one interval from now, so that the missed
//   ticks are skipped instead of piled up.
// - Ticks never overlap: a timer whose handler still runs (one that shows
//   a window modally, which runs a nested event loop) gets no tick until
//   it returns; the other timers go on ticking in that loop.
// - In one pass over what is due each timer ticks at most once, so that a
//   handler that restarts its own period at a due time already gone by
//   ticks again in the next pass, not over and over in this one.
// Which timers run at all is TimerWrites::Running(): a stopped timer and
// a zero interval are never started here.
class TimerSchedule {
 public:
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  // A new timer, stopped, whose ticks `tick` delivers; `tick` is given the
  // tick's due time. Returns the timer's number.
  int Add(std::function<void(std::int64_t due)> tick);
  void Remove(int id);
  // Starts a fresh period of `interval` (above zero) from `from`.
  void Start(int id, std::int64_t interval, std::int64_t from);
  void Stop(int id);

  // Begins a pass: every timer may tick once more.
  void BeginPass() { ++pass_; }

  struct Due {
    int id = 0;
    std::int64_t due = 0;
  };
  // The timer that ticks next, among those due at or before `until`: not
  // inside its own handler and not yet ticked in this pass. None when no
  // timer is.
  std::optional<Due> Next(std::int64_t until = kNever) const;
  // The earliest due time of a timer that can tick (not inside its own
  // handler); none when no timer is started.
  std::optional<std::int64_t> Earliest() const;

  // Ticks timer `id` at `now`: arms it again, then delivers the tick. The
  // timer may be stopped, restarted or removed by what the tick runs.
  void Tick(int id, std::int64_t now);

 private:
  struct Entry {
    int id = 0;
    std::function<void(std::int64_t)> tick;
    std::int64_t interval = 0;
    std::int64_t due = 0;
    std::uint64_t sequence = 0;  // arming order breaks ties of due times
    std::uint64_t pass = 0;      // the last pass that ticked it
    bool armed = false;
    bool firing = false;  // its handler runs
  };

  Entry* Find(int id);

  std::vector<Entry> entries_;
  int nextId_ = 1;
  std::uint64_t sequence_ = 0;
  std::uint64_t pass_ = 0;
};

}  // namespace zintar
