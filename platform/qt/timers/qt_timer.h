#pragma once
// A window timer of the real game.

#include <QTimer>
#include <memory>
#include <string>

#include "platform/design.h"
#include "platform/timer_rules.h"

class QObject;

namespace zintar::qt {

class QtPlatform;

// A window timer on the platform's own timer source, which keeps the
// shared schedule (timer_rules.h). Where the system has no kernel timer
// for it, on Qt's precise timer: Qt too gives a timer no tick while its
// handler runs, but waits in whole milliseconds and orders ticks due at
// once its own way. The period restarts only when a write
// really changes the interval or the flag (TimerWrites); a Qt timer would
// restart it on every write. Only a running timer ticks (a zero interval
// never does). Ticks reach the handler as timer events of an object named
// after the timer.
class QtTimer final : public TimerWrites {
 public:
  QtTimer(QtPlatform& platform, const TimerDesign& design, Handler handler);
  ~QtTimer() override;

  const std::string& Name() const { return name_; }
  // Stops ticking for good, at the end of the run.
  void Halt();

 private:
  void Rearm() override;

  QtPlatform& platform_;
  std::string name_;
  bool halted_ = false;
  Handler handler_;
  std::unique_ptr<QObject> receiver_;  // takes the timer source's ticks
  int sourceId_ = 0;                   // 0: on Qt's own timer below
  QTimer timer_;
};

}  // namespace zintar::qt
