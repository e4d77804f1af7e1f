#pragma once
// A window timer's ticks on the browser's own interval timer (setInterval).
//
// Qt for WebAssembly runs every Qt timer off one browser timeout, set again
// from inside the last one to the next timer due, in whole milliseconds.
// The browser holds any such chained wait to at least 4 ms, and the drawing
// of a frame runs on the same thread in between: with the game's eight
// target timers a tick came 2 to 12 ms off its beat at the median. An
// interval timer of the browser's own keeps its beat from its start and
// skips the beats a busy page missed, as it does for any page.
//
// A tick whose handler is still running (a window shown modally from it,
// which pauses the game's stack until the window closes) gets no new tick
// until it returns, as with Qt's timers.

#include <functional>
#include <memory>

namespace zintar::qt::web {

class Interval {
 public:
  explicit Interval(std::function<void()> onTick);
  ~Interval();
  Interval(const Interval&) = delete;
  Interval& operator=(const Interval&) = delete;

  // Ticks every `ms` milliseconds, the first tick `ms` from now; a running
  // interval starts over. Named as QTimer's, so that a window timer drives
  // either the same way.
  void start(int ms);
  void stop();

 private:
  static void Tick(void* self);

  std::function<void()> onTick_;
  long id_ = 0;  // the browser's interval; 0: stopped
  bool firing_ = false;
  // False once the timer is gone: a handler may end it (its window closed)
  // before it returns.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zintar::qt::web
