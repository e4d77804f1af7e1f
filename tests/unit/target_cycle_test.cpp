// The target cycle: growing about a fixed centre, turning, shrinking,
// respawning, speeding up and retiring, on the virtual clock.
//
// Every game here is started by a click on the start picture at 500 ms;
// the sequencer launches target 1 one period later, at 600.

#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace zintar {
namespace {

using testing::Json;
using testing::Sim;
using testing::StartedAt500;

constexpr std::int64_t kLaunch1 = 600;

Json At(std::int64_t t, const std::string& more = "") {
  return Sim(StartedAt500(more) + "end " + std::to_string(t) + "\n");
}

struct Square {
  int left, top, width, height;
  bool visible;
};

Square Panel(const Json& doc, int k) {
  const auto& p = doc["main"]["Panel" + std::to_string(k)];
  return {p["left"], p["top"], p["width"], p["height"], p["visible"]};
}

// Twice the centre, so that odd sizes stay whole.
std::pair<int, int> Centre2(const Square& s) { return {2 * s.left + s.width, 2 * s.top + s.height}; }

TEST(TargetCycle, FirstCycleOfAGameStartsAt1x1AndTakes58Ticks) {
  const Square start = Panel(At(kLaunch1), 1);
  EXPECT_EQ(start.width, 1);
  EXPECT_TRUE(start.visible);
  EXPECT_EQ(start.left, 56);  // its design place, the first time
  EXPECT_EQ(start.top, 272);

  // 28 growing ticks reach 57 x 57 about the same centre.
  const Json grown = At(kLaunch1 + 28 * 56);
  const Square big = Panel(grown, 1);
  EXPECT_EQ(big.width, 57);
  EXPECT_EQ(big.height, 57);
  EXPECT_EQ(Centre2(big), Centre2(start));
  EXPECT_FALSE(grown["state"]["Shrinking"][0]);

  // Tick 29 turns without moving anything.
  const Json turned = At(kLaunch1 + 29 * 56);
  EXPECT_TRUE(turned["state"]["Shrinking"][0]);
  EXPECT_EQ(Panel(turned, 1).width, 57);

  // 28 shrinking ticks bring it back to 1 x 1, still about the same centre.
  const Json small = At(kLaunch1 + 57 * 56);
  EXPECT_EQ(Panel(small, 1).width, 1);
  EXPECT_EQ(Centre2(Panel(small, 1)), Centre2(start));
  EXPECT_EQ(small["state"]["SpawnCount"], 0);

  // Tick 58 respawns it, 2 x 2, and speeds the timer up by a tenth.
  const Json respawned = At(kLaunch1 + 58 * 56);
  EXPECT_EQ(respawned["state"]["SpawnCount"], 1);
  EXPECT_EQ(Panel(respawned, 1).width, 2);
  EXPECT_EQ(respawned["main"]["timers"]["size"]["interval"], 51);
}

TEST(TargetCycle, CycleFrom2x2Takes56TicksAboutAFixedCentre) {
  const std::int64_t respawn1 = kLaunch1 + 58 * 56;  // the second cycle runs at 51 ms
  const Square start = Panel(At(respawn1), 1);
  ASSERT_EQ(start.width, 2);

  const Square full = Panel(At(respawn1 + 27 * 51), 1);
  EXPECT_EQ(full.width, 56);
  EXPECT_EQ(Centre2(full), Centre2(start));

  const Json turned = At(respawn1 + 28 * 51);
  EXPECT_TRUE(turned["state"]["Shrinking"][0]);
  EXPECT_EQ(Panel(turned, 1).width, 56);

  const Json last = At(respawn1 + 55 * 51);
  EXPECT_EQ(Panel(last, 1).width, 2);
  EXPECT_EQ(last["state"]["SpawnCount"], 1);
  EXPECT_EQ(At(respawn1 + 56 * 51)["state"]["SpawnCount"], 2);
}

TEST(TargetCycle, AppearanceStampAndCursorSampleAtTheFirstTickAfterLaunch) {
  // 12:00:00.000 plus 656 ms is 500007.59 stamp units.
  const Json before = At(kLaunch1 + 55, "at 500 cursor 700 400\n");
  EXPECT_TRUE(before["state"]["StampPending"][0]);
  EXPECT_EQ(before["state"]["PositionIndex"], -1);

  const Json after = At(kLaunch1 + 56, "at 500 cursor 700 400\n");
  EXPECT_FALSE(after["state"]["StampPending"][0]);
  EXPECT_EQ(after["state"]["AppearStamp"][0], 500007);
  EXPECT_EQ(after["state"]["PositionIndex"], 0);
  EXPECT_EQ(after["state"]["PositionLog"][0], Json::array({700, 400}));
}

TEST(TargetCycle, RespawnPlaceComesFromTheGeneratorSeededWithTheCalendarSecond) {
  const std::int64_t respawn1 = kLaunch1 + 58 * 56;  // 3848 ms: calendar second 1700000003
  const Json doc = At(respawn1);
  // Seeded with 1700000003 the generator draws 26734 and 8409, which put
  // the square at Top 374 and Left 169 (worked out by hand).
  const int top = 374;
  const int left = 169;
  EXPECT_EQ(doc["state"]["PositionIndex"], 1);  // entry 0 is the cursor sample
  EXPECT_EQ(doc["state"]["PositionLog"][1], Json::array({top, left}));
  const Square s = Panel(doc, 1);
  EXPECT_EQ(s.top, top);
  EXPECT_EQ(s.left, left);
  EXPECT_TRUE(s.visible);
}

TEST(TargetCycle, ARunSpeedsUpThroughItsIntervalsAndRetiresBelow32) {
  // Target 1 alone in level 1: a 58-tick first cycle, then 56-tick cycles.
  const std::uint32_t intervals[] = {56, 51, 46, 42, 38, 35, 32, 29};
  std::int64_t t = kLaunch1;
  for (int cycle = 0; cycle < 8; ++cycle) {
    const int ticks = cycle == 0 ? 58 : 56;
    const Json during = At(t + 1);
    EXPECT_EQ(during["main"]["timers"]["size"]["interval"], intervals[cycle]) << "cycle " << cycle + 1;
    EXPECT_EQ(during["state"]["Level"], 1);
    t += static_cast<std::int64_t>(ticks) * intervals[cycle];
  }
  // The respawn that ends the cycle at 29 ms retires the target and starts
  // the pause before level 2; the interval is still cut once more, to 27.
  const Json before = At(t - 1);
  EXPECT_EQ(before["state"]["Level"], 1);
  const Json retired = At(t);
  EXPECT_EQ(t, 19136);
  EXPECT_EQ(retired["state"]["Level"], 2);
  EXPECT_EQ(retired["state"]["NextTarget"], 1);
  EXPECT_EQ(retired["state"]["SpawnCount"], 8);
  EXPECT_EQ(retired["main"]["timers"]["size"], (Json{{"interval", 27}, {"enabled", false}}));
  EXPECT_FALSE(retired["main"]["Panel1"]["visible"]);
  EXPECT_EQ(retired["main"]["Panel1"]["width"], 2);
  EXPECT_EQ(retired["main"]["timers"]["TweekerON"], (Json{{"interval", 1400}, {"enabled", true}}));
  EXPECT_FALSE(retired["state"]["Shrinking"][0]);
  EXPECT_TRUE(retired["state"]["StampPending"][0]);
}

// The end of level n - 1, counted from the start at 500: level 1 ends with
// target 1's 18536 ms run launched at 600; level n waits its pause of
// 1000 + 200 n ms, launches target n 100 n ms after it, and ends when that
// target's 18424 ms run retires it.
std::int64_t LevelEnd(int level) {
  std::int64_t end = kLaunch1 + 18536;
  for (int n = 2; n <= level; ++n) end += 1000 + 200 * n + 100 * n + 18424;
  return end;
}

class LevelPauseTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelPauseTest, PauseBeforeLevelIs1000Plus200PerLevel) {
  const int n = GetParam();
  const std::int64_t levelUp = LevelEnd(n - 1);
  const std::int64_t pause = 1000 + 200 * n;

  const Json up = At(levelUp);
  EXPECT_EQ(up["state"]["Level"], n);
  EXPECT_EQ(up["main"]["timers"]["TweekerON"], (Json{{"interval", pause}, {"enabled", true}}));
  EXPECT_FALSE(up["main"]["timers"]["Tweeker"]["enabled"]);

  const Json resumed = At(levelUp + pause);
  EXPECT_FALSE(resumed["main"]["timers"]["TweekerON"]["enabled"]);
  EXPECT_TRUE(resumed["main"]["timers"]["Tweeker"]["enabled"]);

  // The sequencer launches targets 1 to n, 100 ms apart, then stops.
  const Json launched = At(levelUp + pause + 100 * n);
  for (int k = 1; k <= n; ++k) EXPECT_TRUE(launched["main"]["Panel" + std::to_string(k)]["visible"]) << k;
  for (int k = n + 1; k <= 8; ++k) EXPECT_FALSE(launched["main"]["Panel" + std::to_string(k)]["visible"]) << k;
  const Json stopped = At(levelUp + pause + 100 * (n + 1));
  EXPECT_FALSE(stopped["main"]["timers"]["Tweeker"]["enabled"]);
  EXPECT_EQ(stopped["state"]["NextTarget"], n + 1);
}

INSTANTIATE_TEST_SUITE_P(Levels2To8, LevelPauseTest, ::testing::Range(2, 9));

TEST(TargetCycle, ATargetRetiringOutsideItsLevelChangesNothingElse) {
  // Level 2: target 1 retires 100 ms before target 2, while Level is 2.
  const std::int64_t target1Retires = LevelEnd(2) - 100;
  const Json doc = At(target1Retires);
  EXPECT_FALSE(doc["main"]["timers"]["size"]["enabled"]);
  EXPECT_EQ(doc["state"]["Level"], 2);
  EXPECT_FALSE(doc["main"]["timers"]["TweekerON"]["enabled"]);
  EXPECT_EQ(doc["main"]["timers"]["TweekerON"]["interval"], 1400);
}

// A whole game without a click. Started at 500, it ends when target 8
// retires at the end of level 8: 600 + 18536 for level 1, then for each
// level n = 2..8 its pause (1000 + 200 n), its launch delay (100 n) and a
// run of 18424 ms: 19136 + 14000 + 3500 + 7 * 18424 = 165604 ms.
TEST(WholeGame, WithoutClicksEndsAfter288RespawnsAt165604) {
  const Json doc = Sim(StartedAt500());
  EXPECT_EQ(LevelEnd(8), 165604);
  EXPECT_EQ(doc["end_ms"], 165604);
  const auto& s = doc["state"];
  EXPECT_EQ(s["SpawnCount"], 288);
  EXPECT_EQ(s["PositionIndex"], 351);
  EXPECT_EQ(s["Level"], 8);
  EXPECT_EQ(s["NextTarget"], 9);
  EXPECT_EQ(s["Score"], 0);
  EXPECT_TRUE(doc["main"]["Bstart"]["visible"]);
  for (int k = 1; k <= 8; ++k) {
    const std::string n = std::to_string(k);
    EXPECT_FALSE(doc["main"]["Panel" + n]["visible"]) << k;
    EXPECT_FALSE(doc["main"]["timers"][k == 1 ? "size" : "size" + n]["enabled"]) << k;
  }
  int opened = 0;
  for (const auto& m : doc["modal"])
    if (m[1] == "FStatistic" && m[2] == "open") ++opened;
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(doc["modal"].back(), Json::array({165604, "FStatistic", "close"}));
}

TEST(WholeGame, Target8RetiringEndsTheGameWhateverTheLevel) {
  // Target 8 is launched only in level 8; its retirement ends the game.
  const Json doc = At(LevelEnd(8) - 1);
  EXPECT_EQ(doc["state"]["Level"], 8);
  EXPECT_FALSE(doc["main"]["Bstart"]["visible"]);
  EXPECT_TRUE(doc["main"]["timers"]["size8"]["enabled"]);
}

}  // namespace
}  // namespace zintar
