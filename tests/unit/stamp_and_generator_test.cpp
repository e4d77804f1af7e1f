// The time stamp and the position generator, with the game's own figures.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/game.h"
#include "engine/game_state.h"
#include "sim_fixture.h"

namespace zintar {
namespace {

struct StampCase {
  const char* time;  // HH:MM:SS.mmm
  Stamp expected;
};

class StampTest : public ::testing::TestWithParam<StampCase> {};

// The stamp the game takes at a start-time on the virtual clock: the value
// it stores in HitTimeLog[0] for a game started at virtual 0.
TEST_P(StampTest, GameStartStoresTheStampOfTheTimeOfDay) {
  const auto& c = GetParam();
  const auto doc = testing::Sim(std::string("start-time ") + c.time + "\nat 0 close\nat 0 click 320 250\nend 0\n");
  EXPECT_EQ(doc["state"]["HitTimeLog"][0], c.expected);
}

INSTANTIATE_TEST_SUITE_P(TimesOfDay, StampTest,
                         ::testing::Values(StampCase{"00:00:00.000", 0}, StampCase{"00:00:00.086", 0},
                                           StampCase{"00:00:00.087", 1}, StampCase{"00:00:01.000", 11},
                                           StampCase{"00:01:00.000", 694}, StampCase{"12:00:00.000", 500000},
                                           StampCase{"23:59:59.999", 999999}));

TEST(StampOf, ClampsWhatNoClockGives) {
  EXPECT_EQ(StampOf(-0.5), 0);
  EXPECT_EQ(StampOf(1e10), 2147483647);
}

struct SeedCase {
  std::uint32_t seed;
  std::int32_t first, second;  // the next two draws
  std::int32_t top, left;      // the place they give a respawn
};

class GeneratorTest : public ::testing::TestWithParam<SeedCase> {};

TEST_P(GeneratorTest, DrawsAfterASeed) {
  const auto& c = GetParam();
  PositionGenerator g;
  g.RandomSeed(c.seed);
  EXPECT_EQ(g.RandomNext(), c.first);
  EXPECT_EQ(g.RandomNext(), c.second);
}

// Target 1, launched at 600, respawns for the first time after its first
// cycle of 58 ticks of 56 ms, at 3848 ms: in the fourth calendar second of
// the run, which unix-time seed - 3 makes the seed. The respawn logs the
// place in the position log's second entry (the first is the pointer at
// the launch's first tick) and puts the 2x2 square there.
TEST_P(GeneratorTest, Target1sRespawnSeedsWithTheCalendarSecondAndGoesWhereTheDrawsSay) {
  const auto& c = GetParam();
  const auto doc = testing::Sim("unix-time " + std::to_string(static_cast<std::int64_t>(c.seed) - 3) +
                                "\nat 0 close\nat 500 click 320 250\nend 3848\n");
  EXPECT_EQ(doc["state"]["SpawnCount"], 1);
  EXPECT_EQ(doc["state"]["PositionLog"][1], testing::Json::array({c.top, c.left}));
  const auto& target = doc["main"]["Panel1"];
  EXPECT_EQ(target["top"], c.top);
  EXPECT_EQ(target["left"], c.left);
  EXPECT_EQ(target["width"], 2);
  EXPECT_EQ(target["height"], 2);
  EXPECT_EQ(target["visible"], true);
}

// Seeds 0 and 1 are the game's own worked values; the largest seed (whose
// steps wrap past 2^32) and 1700000003 (the calendar second of the first
// respawn in a run at zintar-sim's default unix-time) were worked out by
// hand in unsigned 32-bit arithmetic. Their large draws make a wrong
// divisor show in both places.
INSTANTIATE_TEST_SUITE_P(WorkedValues, GeneratorTest,
                         ::testing::Values(SeedCase{0, 346, 130, 44, 42}, SeedCase{1, 130, 10982, 41, 208},
                                           SeedCase{0xFFFFFFFFu, 561, 22046, 47, 379},
                                           SeedCase{1700000003u, 26734, 8409, 374, 169}));

// From the largest seed every step wraps past 2^32. The draws are the ones
// worked out by hand in unsigned 32-bit arithmetic; a lost carry, a signed
// overflow or a wrong shift changes them.
TEST(Generator, WrapsPast32BitsFromTheLargestSeed) {
  PositionGenerator g;
  g.RandomSeed(0xFFFFFFFFu);
  EXPECT_EQ(g.RandomNext(), 561);
  EXPECT_EQ(g.RandomNext(), 22046);
  EXPECT_EQ(g.RandomNext(), 20874);
  EXPECT_EQ(g.RandomNext(), 23292);
}

// The draws are 15 bits wide: both ends of 0 to 32767 come up, so a mask
// or shift that loses a bit (and a range of 0 to 16383) shows here.
TEST(Generator, DrawsReachBothEndsOfTheirRange) {
  PositionGenerator g;
  g.RandomSeed(0xFFFFFFFFu);
  std::int32_t lo = 32767, hi = 0;
  for (int i = 0; i < 100000; ++i) {
    const auto v = g.RandomNext();
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 32767);
  EXPECT_EQ(g.State(), 3683101228u);
}

}  // namespace
}  // namespace zintar
