/*
 * Turns the state of a finished game into the contents of the statistics window and shows it
 * modally. ShowGameStatistics lists the logged hits and then runs the four sections, each of which
 * takes its numbers from the functions of stats/analysis.h and writes them to controls fetched by
 * design name at that moment. The sections share only state_, and the one field written there is
 * CycleEstimate, which ShowReaction sets before reading it. Everything must be filled in before
 * the modal call at the end.
 */
#include "stats/ustatistic.h"

#include <cstddef>
#include <string>

#include "engine/arith.h"
#include "platform/text.h"
#include "stats/analysis.h"

namespace zintar {

namespace {

std::string Percent(double v) { return FloatToStr(v) + "%"; }
std::string Percent(std::int32_t v) { return IntToStr(v) + "%"; }

// One point per bucket: its hits and their change in red, and the black
// zero line beside them.
void AddWindowPoints(const WindowAnalysis& a, ChartSeries& counts, ChartSeries& changes, ChartSeries& zero) {
  // Runs up to and including LastBucket, so even a game that never left its first window draws one
  // point per series.
  for (std::int32_t f = 0; f <= a.LastBucket; ++f) {
    const auto slot = static_cast<std::size_t>(f);
    counts.Add(static_cast<double>(a.WindowCounts[slot]), "", kRed);
    changes.Add(static_cast<double>(a.WindowChanges[slot]), "", kRed);
    zero.Add(0, "", kBlack);
  }
}

}  // namespace

void StatisticsReport::ShowGameStatistics() {
  Memo& times = window_.Get<Memo>("Memo1");
  Memo& reactions = window_.Get<Memo>("Memo2");
  times.Append("Время кликов:");
  const std::int32_t hits = LoggedHitsOf(state_);
  // Hits sit in slots 1 to hits, so slot 0 is left out of the lists. LoggedHitsOf stops at the
  // last slot, which keeps the index inside both logs however many hits the game had.
  for (std::int32_t i = 1; i <= hits; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    times.Append(IntToStr(state_.HitTimeLog[slot]));
    reactions.Append(IntToStr(state_.ReactionLog[slot]));
  }
  ShowAccuracy();
  ShowCapturing();
  ShowReaction();
  ShowActionRate();
  // The position is copied from the main window at every showing, before the modal call, since the
  // design leaves left and top unset.
  window_.SetLeft(form1_.Left());
  window_.SetTop(form1_.Top());
  window_.ShowModal();
}

void StatisticsReport::ShowPair(const char* shareBar, const char* restBar, const char* shareEdit,
                                const char* restEdit, double share, double rest) {
  // Only the bars need whole numbers. A capture pair of 101 and -1 is passed on as it is, to bars
  // and texts alike.
  window_.Get<ProgressBar>(shareBar).SetPosition(TruncToInt32(share));
  window_.Get<ProgressBar>(restBar).SetPosition(TruncToInt32(rest));
  window_.Get<TextControl>(shareEdit).SetText(Percent(share));
  window_.Get<TextControl>(restEdit).SetText(Percent(rest));
}

void StatisticsReport::ShowAccuracy() {
  const PercentPair accuracy = AccuracyOf(state_.Score, state_.MissCount);
  ShowPair("ProgressBarIN", "ProgressBarOut", "EditIn", "EditOut", accuracy.share, accuracy.rest);
}

void StatisticsReport::ShowCapturing() {
  const PercentPair capture = CaptureOf(state_.Score, state_.SpawnCount);
  ShowPair("ProgressBarcaptured", "ProgressBarNONcaptured", "Editcaptured", "EditNONcaptured", capture.share,
           capture.rest);

  const WindowAnalysis a = AnalyseWindows(state_, kCaptureWindow);
  ChartSeries& counts = window_.Get<ChartSeries>("Series2");
  ChartSeries& changes = window_.Get<ChartSeries>("Series3");
  ChartSeries& zero = window_.Get<ChartSeries>("Series6");
  // Emptied first, or this game's points would be added behind those of the game before.
  counts.Clear();
  changes.Clear();
  zero.Clear();
  AddWindowPoints(a, counts, changes, zero);
}

void StatisticsReport::ComputeCycleEstimate() {
  // Built from constants alone, so every game gets the same estimate, 246.
  state_.CycleEstimate =
      CycleEstimateOf(GameState::StartInterval, GameState::MinInterval, GameState::MaxTargetSize);
}

void StatisticsReport::ShowReaction() {
  ComputeCycleEstimate();
  const std::int32_t hits = LoggedHitsOf(state_);
  std::int32_t reactionSum = 0;
  for (std::int32_t i = 1; i <= hits; ++i)
    reactionSum = i32::Add(reactionSum, state_.ReactionLog[static_cast<std::size_t>(i)]);
  // The divisor is the number of logged hits, not Score, because the sum covers only those. An
  // average reaction longer than the estimate makes the rating negative: 300 against 246 gives 100
  // - 121 = -21.
  const std::int32_t relative = RelativeReactionOf(reactionSum, hits, state_.CycleEstimate);
  // Hits past the logs were caught all the same: only appearances without
  // a hit count against the absolute rating.
  const std::int32_t absolute =
      AbsoluteReactionOf(reactionSum, i32::Sub(state_.SpawnCount, state_.HitCount), hits, state_.CycleEstimate);

  window_.Get<ProgressBar>("PBreaction").SetPosition(relative);
  window_.Get<ProgressBar>("PBreactionAbsolute").SetPosition(absolute);
  window_.Get<TextControl>("Editreaction").SetText(Percent(relative));
  window_.Get<TextControl>("EditreactionA").SetText(Percent(absolute));
  // Takes the relative rating, not the absolute one. Score 120 with 30 misses and a rating of 50
  // gives (120 - 15) x 50 / 100 = 52.
  window_.Get<TextControl>("STTPoint").SetText(IntToStr(TotalPointOf(state_.Score, state_.MissCount, relative)));

  ChartSeries& speed = window_.Get<ChartSeries>("Series4");
  ChartSeries& change = window_.Get<ChartSeries>("Series5");
  ChartSeries& zero = window_.Get<ChartSeries>("Series7");
  speed.Clear();
  change.Clear();
  zero.Clear();
  // Slot 0 holds 0, so the reaction chart always begins at 50.
  for (std::int32_t j = 0; j <= hits; ++j)
    speed.Add(ReactionPoint(state_.ReactionLog[static_cast<std::size_t>(j)]), "", kRed);
  // Draws one point fewer than the loop above; without a logged hit both these series stay empty.
  for (std::int32_t j = 1; j <= hits; ++j) {
    const auto slot = static_cast<std::size_t>(j);
    zero.Add(0, "", kBlack);
    change.Add(ReactionChangePoint(i32::Sub(state_.ReactionLog[slot - 1], state_.ReactionLog[slot])), "", kRed);
  }
}

void StatisticsReport::ShowActionRate() {
  const WindowAnalysis a = AnalyseWindows(state_, kActionRateWindow);
  ChartSeries& counts = window_.Get<ChartSeries>("Series1");
  ChartSeries& changes = window_.Get<ChartSeries>("Series8");
  ChartSeries& histogram = window_.Get<ChartSeries>("Series9");
  ChartSeries& zero = window_.Get<ChartSeries>("Series10");
  counts.Clear();
  changes.Clear();
  histogram.Clear();
  zero.Clear();
  AddWindowPoints(a, counts, changes, zero);
  // Bucket 0 is not counted in the histogram, so the bars add up to at most LastBucket, not
  // LastBucket + 1.
  for (std::int32_t i = 0; i < a.HistogramLength; ++i)
    histogram.Add(static_cast<double>(a.HitHistogram[static_cast<std::size_t>(i)]), "", kRed);
}

}  // namespace zintar
