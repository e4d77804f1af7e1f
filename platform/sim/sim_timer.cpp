// A window timer on the virtual clock.

#include "platform/sim/sim_timer.h"

#include <utility>

#include "platform/sim/sim_platform.h"

namespace zintar::sim {

SimTimer::SimTimer(SimPlatform& p, const TimerDesign& d, Handler h)
    : TimerWrites(d.interval), platform_(p), name_(d.name), handler_(std::move(h)) {
  id_ = platform_.Schedule().Add([this](std::int64_t) { platform_.Invoke(handler_); });
  if (d.enabled) SetEnabled(true);
}

SimTimer::~SimTimer() { platform_.Schedule().Remove(id_); }

// A running timer's period starts now; the clock passes over any other.
void SimTimer::Rearm() {
  if (Running())
    platform_.Schedule().Start(id_, Interval(), platform_.Now());
  else
    platform_.Schedule().Stop(id_);
}

}  // namespace zintar::sim
