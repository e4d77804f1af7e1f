// The timer source's kernel timer on Windows: a high-resolution waitable
// timer (Windows 10 version 1803 and later), watched by the event loop
// through a QWinEventNotifier. Windows sets such a timer by a wait
// relative to now, counted in 100 ns; the source keeps its due times
// absolute on the performance counter and turns each into a wait, rounded
// up, when it arms the timer, so ticks neither drift nor come early.
//
// A system without high-resolution waitable timers gets none here: a plain
// waitable timer keeps to the system's timer period (15.6 ms unless
// something asks for less), far coarser than Qt's own precise timers,
// which the window timers then use (whole milliseconds).

#include <windows.h>

#include <QWinEventNotifier>

#include "platform/qt/timers/timer_wake.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace zintar::qt {

namespace {

class WaitableTimerWake final : public TimerWake {
 public:
  WaitableTimerWake(HANDLE timer, std::function<void()> onExpired)
      : timer_(timer), onExpired_(std::move(onExpired)), notifier_(timer) {
    // Qt watches the handle again only once this slot has returned, but a
    // tick's handler may open a window modally (the statistics window at a
    // game's end), whose loop runs inside it while the other timers go on
    // ticking: the watch is renewed before the ticks are dispatched.
    QObject::connect(&notifier_, &QWinEventNotifier::activated, &notifier_, [this] {
      notifier_.setEnabled(false);
      notifier_.setEnabled(true);
      onExpired_();
    });
  }
  ~WaitableTimerWake() override {
    notifier_.setEnabled(false);
    CancelWaitableTimer(timer_);
    CloseHandle(timer_);
  }

  void Arm(std::int64_t dueNs) override {
    if (dueNs <= 0) {
      CancelWaitableTimer(timer_);
      return;
    }
    const std::int64_t waitNs = dueNs - NowNs();
    LARGE_INTEGER due;
    // Negative: a wait relative to now, in 100 ns, at least one.
    due.QuadPart = -(waitNs > 0 ? (waitNs + 99) / 100 : 1);
    SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
  }
  const char* Kind() const override { return "high-resolution waitable timer"; }

 private:
  HANDLE timer_;
  std::function<void()> onExpired_;
  QWinEventNotifier notifier_;
};

std::int64_t CounterFrequency() {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return f.QuadPart;
}

}  // namespace

std::unique_ptr<TimerWake> TimerWake::Create(std::function<void()> onExpired) {
  // An auto-reset timer: the notifier's wait takes each expiry once.
  HANDLE timer =
      CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
  if (!timer) return nullptr;
  return std::make_unique<WaitableTimerWake>(timer, std::move(onExpired));
}

std::int64_t TimerWake::NowNs() {
  static const std::int64_t frequency = CounterFrequency();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  // Whole seconds and the rest apart, so that the product cannot overflow.
  return c.QuadPart / frequency * 1'000'000'000 + c.QuadPart % frequency * 1'000'000'000 / frequency;
}

}  // namespace zintar::qt
