// The end-of-game figures with the game's own worked figures: accuracy and
// capture ratios, the time-window buckets and their histogram, the cycle
// estimate, the reaction ratings and the total point, and the chart points
// of the reaction charts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/text.h"
#include "stats/analysis.h"

namespace zintar {
namespace {

// A game whose start stamp and hit stamps are these.
GameState GameWithHits(Stamp start, const std::vector<Stamp>& hits) {
  GameState s;
  s.HitTimeLog[0] = start;
  s.HitCount = static_cast<std::int32_t>(hits.size());
  s.Score = s.HitCount;
  for (std::size_t i = 0; i < hits.size() && i + 1 < GameState::kLogSlots; ++i) s.HitTimeLog[i + 1] = hits[i];
  return s;
}

std::vector<std::int32_t> Head(const std::array<std::int32_t, kBucketSlots>& a, std::int32_t last) {
  return {a.begin(), a.begin() + last + 1};
}

struct RatioCase {
  const char* what;
  std::int32_t score, other;
  const char* share;
  const char* rest;
};

TEST(Ratios, AccuracyIsTheTruncatedShareOfClicksOnTargets) {
  const RatioCase cases[] = {
      {"2 hits, 1 miss", 2, 1, "66", "34"},
      {"misses only", 0, 5, "0", "100"},
      {"hits only", 7, 0, "100", "0"},
      {"no click: nothing to measure", 0, 0, "0", "0"},
  };
  for (const auto& c : cases) {
    const PercentPair p = AccuracyOf(c.score, c.other);
    EXPECT_EQ(FloatToStr(p.share), c.share) << c.what;
    EXPECT_EQ(FloatToStr(p.rest), c.rest) << c.what;
  }
}

TEST(Ratios, CaptureTakesTheRemainderAndMayPassAHundred) {
  const RatioCase cases[] = {
      {"1 of 3 appearances", 1, 3, "33", "67"},
      {"hits in appearances still running", 285, 281, "101", "-1"},
      {"nothing caught", 0, 288, "0", "100"},
      {"no completed appearance", 5, 0, "0", "0"},
  };
  for (const auto& c : cases) {
    const PercentPair p = CaptureOf(c.score, c.other);
    EXPECT_EQ(FloatToStr(p.share), c.share) << c.what;
    EXPECT_EQ(FloatToStr(p.rest), c.rest) << c.what;
  }
}

TEST(Windows, HitsFallIntoBucketsOfTheirWindows) {
  // Windows 10 (start), 10, 10, 11, 11, 14 of 100 units.
  const GameState s = GameWithHits(1000, {1005, 1010, 1150, 1160, 1420});
  const WindowAnalysis a = AnalyseWindows(s, kCaptureWindow);
  EXPECT_EQ(a.LastBucket, 2);
  EXPECT_EQ(Head(a.WindowCounts, a.LastBucket), (std::vector<std::int32_t>{2, 2, 1}));
  EXPECT_EQ(Head(a.WindowChanges, a.LastBucket), (std::vector<std::int32_t>{0, -1, -1}));

  // Windows 45, 45, 45, 52, 52, 64 of 22 units: the same buckets; the
  // histogram counts buckets 1 and 2 only.
  const WindowAnalysis r = AnalyseWindows(s, kActionRateWindow);
  EXPECT_EQ(Head(r.WindowCounts, r.LastBucket), (std::vector<std::int32_t>{2, 2, 1}));
  EXPECT_EQ(r.HitHistogram[0], 0);
  EXPECT_EQ(r.HitHistogram[1], 1);
  EXPECT_EQ(r.HitHistogram[2], 1);
  EXPECT_EQ(r.HistogramLength, 3);
}

TEST(Windows, EdgeCasesOfBucketing) {
  struct Case {
    const char* what;
    Stamp start;
    std::vector<Stamp> hits;
    std::vector<std::int32_t> counts, changes;
  };
  const Case cases[] = {
      {"no hit: one bucket of 0", 500005, {}, {0}, {0}},
      {"all hits in the start's window", 500000, {500010, 500020, 500099}, {3}, {0}},
      {"no hit in the start's window", 500000, {500100, 500150}, {0, 2}, {2, 2}},
      {"a quiet gap leaves no empty bucket", 500000, {500010, 500950, 500960}, {1, 2}, {1, 1}},
      {"the stamp restarting at midnight opens a bucket", 999950, {999990, 5}, {1, 1}, {0, 0}},
      {"a hit in an earlier window opens a bucket too", 500250, {500120, 500260}, {0, 1, 1}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    const WindowAnalysis a = AnalyseWindows(GameWithHits(c.start, c.hits), kCaptureWindow);
    EXPECT_EQ(Head(a.WindowCounts, a.LastBucket), c.counts) << c.what;
    EXPECT_EQ(Head(a.WindowChanges, a.LastBucket), c.changes) << c.what;
  }
}

TEST(Windows, HistogramEndsAtTheFirstPairOfEmptySlots) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> slots;
    std::int32_t length;
  };
  const Case cases[] = {
      {"no bucket of one hit", {0, 0, 1, 1}, 0},
      {"a single empty slot does not end it", {0, 3, 0, 2, 0, 0}, 4},
      {"bars for 0, 1 and 2 hits", {0, 1, 1}, 3},
      {"nothing at all", {}, 0},
      {"a pair past slot 9", {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, 12},
  };
  for (const auto& c : cases) {
    std::array<std::int32_t, kHistogramSlots> h{};
    std::copy(c.slots.begin(), c.slots.end(), h.begin());
    EXPECT_EQ(HistogramLengthOf(h), c.length) << c.what;
  }
  // Without any pair of empty neighbours every slot is shown, none beyond.
  std::array<std::int32_t, kHistogramSlots> full{};
  full.fill(1);
  EXPECT_EQ(HistogramLengthOf(full), static_cast<std::int32_t>(kHistogramSlots));
}

TEST(Windows, AWindowOfTenOrMoreHitsHasItsOwnSlot) {
  // Buckets of 1, 3, 5, 7, 9 and 11 hits in consecutive 22-unit windows
  // after an empty start window: no pair of empty slots among 0 to 9.
  std::vector<Stamp> hits;
  Stamp window = 1;
  for (int n : {1, 3, 5, 7, 9, 11}) {
    for (int i = 0; i < n; ++i) hits.push_back(window * 22 + i);
    ++window;
  }
  const WindowAnalysis a = AnalyseWindows(GameWithHits(0, hits), kActionRateWindow);
  EXPECT_EQ(Head(a.WindowCounts, a.LastBucket), (std::vector<std::int32_t>{0, 1, 3, 5, 7, 9, 11}));
  EXPECT_EQ(a.HitHistogram[11], 1);
  EXPECT_EQ(a.HitHistogram[9], 1);
  EXPECT_EQ(a.HistogramLength, 12);

  // Every logged hit in one window: its count is far past 9, and no bucket
  // holds exactly one hit.
  const WindowAnalysis one = AnalyseWindows(GameWithHits(0, std::vector<Stamp>(249, 50)), kActionRateWindow);
  EXPECT_EQ(one.HitHistogram[249], 1);
  EXPECT_EQ(one.HistogramLength, 0);
}

TEST(Windows, EveryLoggedHitInItsOwnWindowFitsAndTheLogsAreReadNoFurther) {
  // 249 hits 100 units apart: 250 buckets, one more than two hundred
  // windows, and hits past the logs' last slot are not read.
  std::vector<Stamp> hits;
  for (Stamp i = 1; i <= 249; ++i) hits.push_back(i * 100);
  GameState s = GameWithHits(0, hits);
  s.HitCount = 300;
  s.Score = 300;
  for (std::int32_t width : {kCaptureWindow, kActionRateWindow}) {
    const WindowAnalysis a = AnalyseWindows(s, width);
    EXPECT_EQ(a.LastBucket, 249);
    EXPECT_EQ(a.WindowCounts[0], 0);
    EXPECT_EQ(a.WindowCounts[249], 1);
    EXPECT_EQ(a.WindowChanges[248], 0);
    EXPECT_EQ(a.WindowChanges[249], 0);
    EXPECT_EQ(a.HitHistogram[1], 249);
    EXPECT_EQ(a.HistogramLength, 2);
  }
}

TEST(Reaction, CycleEstimateFromTheTimingConstants) {
  // Intervals 56, 51, 46, 42, 38, 35: 268 / 6 = 44; 44 x 56 / 10 = 246.
  EXPECT_EQ(CycleEstimateOf(GameState::StartInterval, GameState::MinInterval, GameState::MaxTargetSize), 246);
  // An odd turning size is its own odd step: 44 x 54 / 10.
  EXPECT_EQ(CycleEstimateOf(56, 32, 55), 237);
  // No cycle to average: no yardstick.
  EXPECT_EQ(CycleEstimateOf(32, 32, 56), 0);
}

struct RatingCase {
  std::int32_t reactionSum, hits, spawnCount, missCount;
  std::int32_t relative, absolute, totalPoint;
};

TEST(Reaction, RatingsAndTotalPoint) {
  const RatingCase cases[] = {
      // 400000 / 200 = 2000, / 246 = 8; (200 - 15) x 92 / 100.
      {4000, 200, 280, 30, 92, 47, 170},
      // Exactly 1.1 would give 68: the factor's excess over 1.1 leaves
      // 67.99... before truncation.
      {1230, 50, 60, 10, 90, 67, 40},
      // -162.76 truncates toward zero; MissCount / 2 is 2.
      {900, 60, 200, 5, 94, -162, 54},
      // Every appearance hit: nothing added for missed ones.
      {2460, 10, 10, 0, 0, 0, 0},
      // A reaction across midnight is hugely negative.
      {-999990, 1, 1, 0, 406600, 406600, 4066},
  };
  for (const auto& c : cases) {
    const std::int32_t relative = RelativeReactionOf(c.reactionSum, c.hits, 246);
    EXPECT_EQ(relative, c.relative) << c.reactionSum;
    EXPECT_EQ(AbsoluteReactionOf(c.reactionSum, c.spawnCount - c.hits, c.hits, 246), c.absolute) << c.reactionSum;
    EXPECT_EQ(TotalPointOf(c.hits, c.missCount, relative), c.totalPoint) << c.reactionSum;
  }
}

TEST(Reaction, TotalPointTruncatesTowardZero) {
  EXPECT_EQ(TotalPointOf(10, 30, 90), -4);  // (10 - 15) x 90 = -450
  EXPECT_EQ(TotalPointOf(0, 7, 0), 0);
}

TEST(Reaction, WithoutAHitThereIsNothingToRate) {
  EXPECT_EQ(RelativeReactionOf(0, 0, 246), 0);
  EXPECT_EQ(AbsoluteReactionOf(0, 288, 0, 246), 0);
  EXPECT_EQ(RelativeReactionOf(100, 3, 0), 0);
  EXPECT_EQ(AbsoluteReactionOf(100, 3, 3, 0), 0);
}

TEST(Reaction, ChartPointsAndTheirThresholds) {
  struct Case {
    std::int32_t in, point;
  };
  for (const Case c : {Case{0, 50}, Case{12, 38}, Case{49, 1}, Case{50, 0}, Case{60, 0}, Case{-10, 60}})
    EXPECT_EQ(ReactionPoint(c.in), c.point) << c.in;
  for (const Case c : {Case{-12, -12}, Case{40, 40}, Case{50, 50}, Case{-50, -50}, Case{51, 0}, Case{-51, 0},
                       Case{-70, 0}})
    EXPECT_EQ(ReactionChangePoint(c.in), c.point) << c.in;
}

TEST(Reaction, RealsBecomeWholeNumbersWithoutUndefinedBehaviour) {
  EXPECT_EQ(TruncToInt32(3.9), 3);
  EXPECT_EQ(TruncToInt32(-3.9), -3);
  // 100 less the most negative percentage: kept in the low 32 bits.
  EXPECT_EQ(TruncToInt32(2147483748.0), -2147483548);
  EXPECT_EQ(TruncToInt32(1e300), -1);
  EXPECT_EQ(TruncToInt32(std::nan("")), 0);
}

}  // namespace
}  // namespace zintar
