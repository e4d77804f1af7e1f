// The report's figures as pure functions of the game state.

#include "stats/analysis.h"

#include <cmath>
#include <limits>

#include "engine/arith.h"
#include "stats/extended.h"

namespace zintar {

namespace {

// Works out the report's figures without changing the game state, with a zero divisor mostly
// answered by zero before dividing. Logged hit times are grouped into buckets, from which the
// histogram and the bucket-to-bucket changes follow. The cycle estimate is the yardstick for both
// reaction ratings, and the relative one scales the total points.
PercentPair PercentOf(std::int32_t part, std::int32_t whole) {
  if (whole == 0) return {};
  const double share = static_cast<double>(i32::Div(i32::Mul(part, 100), whole));
  return {share, 100.0 - share};
}

}  // namespace

PercentPair AccuracyOf(std::int32_t score, std::int32_t missCount) {
  return PercentOf(score, i32::Add(score, missCount));
}

PercentPair CaptureOf(std::int32_t score, std::int32_t spawnCount) { return PercentOf(score, spawnCount); }

std::int32_t LoggedHitsOf(const GameState& s) {
  const std::int32_t logged = s.LoggedHits();
  return logged < 0 ? 0 : logged;
}

WindowAnalysis AnalyseWindows(const GameState& s, std::int32_t width) {
  WindowAnalysis a;
  const std::int32_t hits = LoggedHitsOf(s);
  // Entry 0 only sets the starting window and is not counted as a hit; width must not be zero.
  std::int32_t w = s.HitTimeLog[0] / width;
  for (std::int32_t i = 1; i <= hits; ++i) {
    const std::int32_t x = s.HitTimeLog[static_cast<std::size_t>(i)] / width;
    // A bucket opens only when a hit falls in another window, so windows without hits leave no
    // empty bucket: at width 1000, times 0, 400, 900, 2500 give counts 2 and 1.
    if (x != w) {
      ++a.LastBucket;  // at most one per logged hit: stays below kBucketSlots
      w = x;
    }
    ++a.WindowCounts[static_cast<std::size_t>(a.LastBucket)];
  }
  for (std::int32_t k = 1; k <= a.LastBucket; ++k) {
    const auto slot = static_cast<std::size_t>(k);
    // A bucket after the first holds 1 to 249 hits.
    ++a.HitHistogram[static_cast<std::size_t>(a.WindowCounts[slot])];
    a.WindowChanges[slot - 1] = a.WindowCounts[slot] - a.WindowCounts[slot - 1];
  }
  if (a.LastBucket > 0) {
    const auto last = static_cast<std::size_t>(a.LastBucket);
    // The last bucket has no successor, so it repeats the change before it: counts 2, 5, 4 give
    // changes 3, -1, -1.
    a.WindowChanges[last] = a.WindowChanges[last - 1];
  }
  a.HistogramLength = HistogramLengthOf(a.HitHistogram);
  return a;
}

// A single empty slot is kept as a gap; only two in a row end the histogram, so 0, 2, 0, 1, 0, 0
// has length 4.
std::int32_t HistogramLengthOf(const std::array<std::int32_t, kHistogramSlots>& histogram) {
  for (std::size_t n = 0; n + 1 < histogram.size(); ++n)
    if (histogram[n] == 0 && histogram[n + 1] == 0) return static_cast<std::int32_t>(n);
  return static_cast<std::int32_t>(histogram.size());
}

// Averages the intervals as each shrinks by a tenth: from 1000 with minimum 800 it takes 1000,
// 900, 810, average 903; size 4 becomes 5, giving 903 * 4 / 10 = 361.
std::int32_t CycleEstimateOf(std::int32_t startInterval, std::uint32_t minInterval, std::int32_t maxTargetSize) {
  std::int32_t sum = 0;
  std::int32_t cycles = 0;
  for (std::int32_t a = startInterval; static_cast<std::uint32_t>(a) > minInterval; a = i32::Sub(a, a / 10)) {
    sum = i32::Add(sum, a);
    cycles = i32::Add(cycles, 1);
    if (a < 10) break;  // a no longer shrinks: the cycles would never end
  }
  if (cycles == 0) return 0;
  // The smallest odd number not below the turning size.
  const std::int32_t odd = maxTargetSize <= 1 ? 1 : (maxTargetSize % 2 != 0 ? maxTargetSize : maxTargetSize + 1);
  return i32::Div(i32::Mul(i32::Div(sum, cycles), odd - 1), 10);
}

std::int32_t RelativeReactionOf(std::int32_t reactionSum, std::int32_t hits, std::int32_t cycleEstimate) {
  if (hits == 0 || cycleEstimate == 0) return 0;
  return i32::Sub(100, i32::Div(i32::Div(i32::Mul(reactionSum, 100), hits), cycleEstimate));
}

// Each unhit target is charged 1.1 cycles: sum 3100, 2 unhit, 10 hits and cycle 600 give 100 -
// 73.67, cut to 26.
std::int32_t AbsoluteReactionOf(std::int32_t reactionSum, std::int32_t unhit, std::int32_t hits,
                                std::int32_t cycleEstimate) {
  if (hits == 0 || cycleEstimate == 0) return 0;
  const Extended penalty = Extended(i32::Mul(cycleEstimate, unhit)) * Extended(1.1);
  const Extended term = (penalty + Extended(reactionSum)) * Extended(100) / Extended(hits) / Extended(cycleEstimate);
  const Extended rating = Extended(100) - term;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(TruncToInt64(rating))));
}

// Two misses cost one hit, an odd one is free: score 40, 5 misses and reaction 50 give 38 * 50 /
// 100 = 19.
std::int32_t TotalPointOf(std::int32_t score, std::int32_t missCount, std::int32_t relativeReaction) {
  return i32::Div(i32::Mul(i32::Sub(score, i32::Div(missCount, 2)), relativeReaction), 100);
}

std::int32_t ReactionPoint(std::int32_t reaction) { return reaction >= 50 ? 0 : i32::Sub(50, reaction); }

// A change beyond 50 either way counts as zero, not as the limit.
std::int32_t ReactionChangePoint(std::int32_t change) { return change > 50 || change < -50 ? 0 : change; }

std::int32_t TruncToInt32(double v) {
  if (!std::isfinite(v)) return 0;
  const double t = std::trunc(v);
  std::int64_t whole = 0;
  // Range is tested before the cast, which is undefined for a double that does not fit.
  if (t >= 9223372036854775807.0) {
    whole = std::numeric_limits<std::int64_t>::max();
  } else if (t <= -9223372036854775808.0) {
    whole = std::numeric_limits<std::int64_t>::min();
  } else {
    whole = static_cast<std::int64_t>(t);
  }
  // Keeps the low 32 bits, so large values wrap: 4294967301.7 gives 5.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

}  // namespace zintar
