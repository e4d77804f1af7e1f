// The timer source's kernel timer where the game knows none: the window
// timers use Qt's own, which wait in whole milliseconds.

#include <chrono>

#include "platform/qt/timers/timer_wake.h"

namespace zintar::qt {

std::unique_ptr<TimerWake> TimerWake::Create(std::function<void()>) { return nullptr; }

std::int64_t TimerWake::NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace zintar::qt
