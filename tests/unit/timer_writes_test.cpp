// What writing a timer's interval or enabled flag does to its ticks, on the
// virtual clock: the rules every adapter's timers share.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/sim/sim_platform.h"

namespace zintar::testing {
namespace {

// One write to the timer at a virtual time: a new interval, a new flag, or both.
struct TimerWrite {
  std::int64_t t;
  std::optional<std::uint32_t> interval;
  std::optional<bool> enabled;
};

struct TimerCase {
  const char* name;
  std::vector<TimerWrite> writes;      // to a timer of 100 ms, stopped at first
  std::vector<std::int64_t> expected;  // its ticks up to 340
};

void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class TimerWrites : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerWrites, MoveTheTicksAsTheRulesSay) {
  WindowDesign design;
  design.name = "Form1";
  design.timers.push_back({"T", 100, false, "TTimer"});

  Timer* timer = nullptr;
  std::vector<sim::Command> commands;
  for (const TimerWrite& w : GetParam().writes) {
    sim::Command c;
    c.kind = sim::Command::Kind::Call;
    c.t = w.t;
    c.call = [&timer, w] {
      if (w.interval) timer->SetInterval(*w.interval);
      if (w.enabled) timer->SetEnabled(*w.enabled);
    };
    commands.push_back(std::move(c));
  }
  sim::SimPlatform platform({}, std::move(commands), 340);
  std::vector<std::int64_t> ticks;
  HandlerTable handlers{{"TTimer", [&] { ticks.push_back(platform.Now()); }}};
  timer = &platform.CreateWindow(design, std::move(handlers), nullptr).Get<Timer>("T");
  platform.Run();

  EXPECT_EQ(ticks, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    OnTheVirtualClock, TimerWrites,
    ::testing::Values(
        TimerCase{"EnablingStartsAFullPeriod", {{0, {}, true}}, {100, 200, 300}},
        TimerCase{"TheCurrentIntervalWrittenAgainChangesNothing",
                  {{0, {}, true}, {50, 100, {}}, {150, 100, {}}},
                  {100, 200, 300}},
        TimerCase{"EnablingAnEnabledTimerChangesNothing", {{0, {}, true}, {50, {}, true}}, {100, 200, 300}},
        TimerCase{"ANewIntervalStartsAFullNewPeriodFromTheWrite", {{0, {}, true}, {150, 80, {}}}, {100, 230, 310}},
        TimerCase{"AStoppedTimerKeepsItsInterval",
                  {{0, 60, true}, {100, {}, false}, {200, {}, true}},
                  {60, 260, 320}},
        TimerCase{"AnIntervalWrittenWhileStoppedCountsFromTheStart", {{0, 50, {}}, {100, {}, true}}, {150, 200, 250, 300}},
        TimerCase{"AStoppedTimerDoesNotTick", {{0, {}, true}, {150, {}, false}}, {100}}),
    [](const ::testing::TestParamInfo<TimerCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zintar::testing
