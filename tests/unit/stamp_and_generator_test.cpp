// The time stamp and the position generator, with the game's own figures.

#include <gtest/gtest.h>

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
  const auto a = g.RandomNext();
  const auto b = g.RandomNext();
  EXPECT_EQ(a, c.first);
  EXPECT_EQ(b, c.second);
  EXPECT_EQ(a / 80 + 40, c.top);
  EXPECT_EQ(b / 65 + 40, c.left);
}

INSTANTIATE_TEST_SUITE_P(WorkedValues, GeneratorTest,
                         ::testing::Values(SeedCase{0, 346, 130, 44, 42}, SeedCase{1, 130, 10982, 41, 208}));

TEST(Generator, StaysInRangeAndWrapsWithoutOverflow) {
  PositionGenerator g;
  g.RandomSeed(0xFFFFFFFFu);
  for (int i = 0; i < 100000; ++i) {
    const auto v = g.RandomNext();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
  }
}

}  // namespace
}  // namespace zintar
