#pragma once
// The game's own timer source for the window timers. Qt's timers round
// every wait up to a whole millisecond, so each tick comes 0 to 1 ms late
// and the spacing of ticks wanders by as much; the game's reaction figures
// are counted against that spacing. This source keeps each timer's due
// time in nanoseconds on the monotonic clock and sets one system timer to
// the earliest of them (timer_wake.h), so a tick runs as soon as the
// system wakes the thread, in the main loop and in the nested loop of a
// modal window alike:
// - Linux: a timerfd at an absolute time, watched by the event loop
//   through a socket notifier (timer_wake_linux.cpp);
// - Windows: a high-resolution waitable timer, watched through a
//   QWinEventNotifier (timer_wake_windows.cpp);
// - a browser: a timeout on the page's clock, its last fraction of a
//   millisecond waited out in short slices, and an animation-frame
//   callback ahead of Qt's drawing that delivers a tick falling due within
//   the frame before the frame is drawn; the page calls it back through
//   the game's exported entry (timer_wake_web.cpp).
//
// A tick is delivered as a QTimerEvent sent to the timer's object, as Qt
// delivers its own. Which timer ticks when is the schedule every adapter
// keeps (platform/timer_rules.h): due times advance by whole intervals, so
// ticks do not drift; a timer that fell a period behind skips the missed
// ticks; a timer whose handler still runs (a modal window opened from it)
// gets no tick until it returns; ticks due at once come in arming order.
// A tick's handler learns its due time: a period that the handler restarts
// counts from that moment, as the game's schedule does, not from however
// late the tick ran. Where the system has none of these timers
// (timer_wake_none.cpp), Supported() is false and the window timers use
// Qt's own.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/qt/timers/timer_wake.h"
#include "platform/timer_rules.h"

class QObject;

namespace zintar::qt {

class TimerSource {
 public:
  TimerSource();
  ~TimerSource();
  TimerSource(const TimerSource&) = delete;
  TimerSource& operator=(const TimerSource&) = delete;

  bool Supported() const { return wake_ != nullptr; }
  // The kernel timer it sets, as the bench reports it; "Qt timers" when none.
  const char* Kind() const;

  // A new timer that delivers its ticks to target; stopped.
  int Add(QObject* target);
  void Remove(int id);
  // Starts a fresh period of the given length (above zero) from the given moment.
  void Start(int id, std::int64_t intervalNs, std::int64_t fromNs);
  void Stop(int id);

  // The due time of the tick being delivered; 0 outside a tick.
  std::int64_t TickDueNs() const { return tickDue_; }

  static std::int64_t NowNs();

 private:
  void Dispatch();
  // Sets the kernel timer to the earliest due time of a timer that can tick.
  void Program();

  std::unique_ptr<TimerWake> wake_;
  TimerSchedule schedule_;  // in nanoseconds on the monotonic clock
  std::int64_t tickDue_ = 0;
  std::int64_t programmed_ = -1;  // the due time the kernel timer holds; 0: none
};

}  // namespace zintar::qt
