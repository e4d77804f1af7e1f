#pragma once
// The system's own timer behind the game's timer source (qt_timer_source.h):
// one kernel timer, set to the earliest due time on the monotonic clock,
// that wakes the Qt event loop when that time comes, in the main loop and
// in a modal window's nested loop alike. One per system, side by side:
//   timer_wake_linux.cpp    a timerfd at an absolute time, watched by a
//                           socket notifier;
//   timer_wake_windows.cpp  a high-resolution waitable timer, watched by a
//                           QWinEventNotifier;
//   timer_wake_web.cpp      in a browser: a timeout on the page's clock;
//   timer_wake_none.cpp     elsewhere: none, and the window timers use
//                           Qt's own.

#include <cstdint>
#include <functional>
#include <memory>

namespace zintar::qt {

class TimerWake {
 public:
  virtual ~TimerWake() = default;

  // The system's timer; `onExpired` runs on the event loop each time it
  // expires. Null where the system has no timer that keeps to a due time
  // finer than a millisecond.
  static std::unique_ptr<TimerWake> Create(std::function<void()> onExpired);
  // The monotonic clock that due times are counted on, in nanoseconds.
  static std::int64_t NowNs();

  // Sets the timer to expire at `dueNs` (at once if that has passed), or
  // stops it for 0. Never expires before the due time.
  virtual void Arm(std::int64_t dueNs) = 0;
  // What the timer is, as the bench reports it.
  virtual const char* Kind() const = 0;
};

}  // namespace zintar::qt
