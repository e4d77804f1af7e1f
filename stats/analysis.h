#pragma once
// The end-of-game figures as plain computations over the game state: the
// accuracy and capture ratios, the time-window analyses with their
// histogram, the cycle estimate, the reaction ratings and the total point.
// The report (statistics_report.h) writes them into the statistics window; the
// tests check them here, case by case.

#include <array>
#include <cstdint>

#include "engine/game_state.h"

namespace zintar {

// A pair of whole percentages and the texts the report makes of them.
struct PercentPair {
  double share = 0;  // a whole number
  double rest = 0;   // 100 - share, or 0 when nothing could be measured
};

// Whole percent of the clicks that hit a target, and of those that hit the
// empty background. A game without a click measures nothing: 0 and 0.
PercentPair AccuracyOf(std::int32_t score, std::int32_t missCount);

// Whole percent of the completed appearances that were caught, and of those
// missed. Hits in appearances still running when the game ended can make it
// 101 and -1. Without a completed appearance (a game always has one at its
// end) nothing is measured: 0 and 0.
PercentPair CaptureOf(std::int32_t score, std::int32_t spawnCount);

// How many hits of the game are in the logs: HitTimeLog and ReactionLog
// slots 1 to this are the hits in order. Never past the last slot, never
// below 0.
std::int32_t LoggedHitsOf(const GameState& s);

// Window widths of the two time-window analyses, in Stamp units.
constexpr std::int32_t kCaptureWindow = 100;    // 8.64 s, "(10)Second" on the charts
constexpr std::int32_t kActionRateWindow = 22;  // 1.9008 s, "second" on the charts

// Room for every bucket a game can make: the window of the game's start
// and one window per logged hit. No game can run past it.
constexpr std::size_t kBucketSlots = GameState::kLogSlots;

// Room for every count a bucket can hold (0 to 249 hits), and one empty
// slot above, so that a pair of empty neighbours always ends the histogram.
constexpr std::size_t kHistogramSlots = GameState::kLogSlots + 1;

struct WindowAnalysis {
  std::array<std::int32_t, kBucketSlots> WindowCounts{};     // hits in bucket k
  std::array<std::int32_t, kBucketSlots> WindowChanges{};    // bucket k + 1 less bucket k; the last repeats
  std::array<std::int32_t, kHistogramSlots> HitHistogram{};  // buckets after bucket 0 holding c hits
  std::int32_t LastBucket = 0;
  std::int32_t HistogramLength = 0;  // bars shown: slots 0 to this - 1
};

// Cuts the game into windows of `width` Stamp units aligned on the time of
// day, opens a bucket for the window of the game's start and for every
// logged hit whose window differs from the one before, and counts.
WindowAnalysis AnalyseWindows(const GameState& s, std::int32_t width);

// The smallest n for which slots n and n + 1 are both empty; all slots
// when no such pair exists.
std::int32_t HistogramLengthOf(const std::array<std::int32_t, kHistogramSlots>& histogram);

// The yardstick for one target appearance: the average interval of the
// cycles a target runs, times the even size below the turning point's odd
// step, over ten. 246 with the game's constants; 0 when the start interval
// leaves no cycle to average.
std::int32_t CycleEstimateOf(std::int32_t startInterval, std::uint32_t minInterval, std::int32_t maxTargetSize);

// 100 less the average reaction in percent of the cycle estimate:
// 100 - ((reactionSum x 100 / hits) / cycleEstimate), wrapping 32-bit
// integers, each division truncating. 0 when hits or cycleEstimate is 0:
// nothing to rate.
std::int32_t RelativeReactionOf(std::int32_t reactionSum, std::int32_t hits, std::int32_t cycleEstimate);

// Like the relative rating, with every completed appearance that was not
// hit counting as a reaction of 1.1 cycle estimates:
// 100 - (reactionSum + cycleEstimate x unhit x 1.1) x 100 / hits / cycleEstimate,
// the product cycleEstimate x unhit in wrapping 32-bit integers, the rest in
// 64-bit-significand floating point with the double nearest 1.1, truncated
// toward zero at the end. 0 when hits or cycleEstimate is 0.
std::int32_t AbsoluteReactionOf(std::int32_t reactionSum, std::int32_t unhit, std::int32_t hits,
                                std::int32_t cycleEstimate);

// The game's summary figure: ((score - missCount / 2) x relativeReaction) / 100,
// wrapping 32-bit integers, both divisions truncating toward zero.
std::int32_t TotalPointOf(std::int32_t score, std::int32_t missCount, std::int32_t relativeReaction);

// The point a reaction draws on the reaction chart: 50 less the reaction,
// or 0 from 50 up.
std::int32_t ReactionPoint(std::int32_t reaction);

// The point a change of reaction draws on its chart: the change, or 0
// beyond 50 either way.
std::int32_t ReactionChangePoint(std::int32_t change);

// A real number to a whole one by truncation toward zero, kept in the low
// 32 bits as the figures always were; never undefined, whatever the value.
std::int32_t TruncToInt32(double v);

}  // namespace zintar
