#pragma once
// A window timer on the virtual clock. The writes to it keep the rules of
// TimerWrites; when it ticks is the platform's schedule (timer_rules.h),
// counted in virtual milliseconds.

#include <string>

#include "platform/design.h"
#include "platform/timer_rules.h"

namespace zintar::sim {

class SimPlatform;

class SimTimer final : public TimerWrites {
 public:
  SimTimer(SimPlatform& p, const TimerDesign& d, Handler h);
  ~SimTimer() override;

  const std::string& Name() const { return name_; }

 private:
  void Rearm() override;

  SimPlatform& platform_;
  std::string name_;
  Handler handler_;
  int id_ = 0;  // in the platform's schedule
};

}  // namespace zintar::sim
