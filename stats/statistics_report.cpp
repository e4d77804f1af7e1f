// The end-of-game report written into the statistics window.

#include "stats/statistics_report.h"

#include <cstddef>
#include <string>

#include "engine/arith.h"
#include "platform/text.h"
#include "stats/analysis.h"

namespace zintar {

namespace {

// The argument's type picks the overload: the doubles of a PercentPair go through FloatToStr, the
// 32-bit reaction ratings through IntToStr.
std::string Percent(double v) { return FloatToStr(v) + "%"; }
std::string Percent(std::int32_t v) { return IntToStr(v) + "%"; }

// A share and the rest of a whole: the bars take the truncated figures,
// the boxes the figures as they are.
void ShowPair(ProgressBar& shareBar, ProgressBar& restBar, TextControl& shareText, TextControl& restText,
              const PercentPair& pair) {
  shareBar.SetPosition(TruncToInt32(pair.share));
  restBar.SetPosition(TruncToInt32(pair.rest));
  shareText.SetText(Percent(pair.share));
  restText.SetText(Percent(pair.rest));
}

// One point per bucket: its hits and their change in red, and the black
// zero line beside them.
void AddWindowPoints(const WindowAnalysis& a, ChartSeries& counts, ChartSeries& changes, ChartSeries& zero) {
  // LastBucket is itself a filled slot, hence the <=: with LastBucket 3 each series gets four
  // points, with 0 it still gets one. Adding to all three in one pass keeps the zero line as long
  // as the other two.
  for (std::int32_t f = 0; f <= a.LastBucket; ++f) {
    const auto slot = static_cast<std::size_t>(f);
    counts.Add(static_cast<double>(a.WindowCounts[slot]), "", kRed);
    changes.Add(static_cast<double>(a.WindowChanges[slot]), "", kRed);
    zero.Add(0, "", kBlack);
  }
}

}  // namespace

// Ties each design name to the field the report writes through. The window must already hold its
// controls when this runs, and the pointers are good only as long as it keeps them.
StatisticsControls StatisticsControls::Of(Window& w) {
  StatisticsControls c;
  c.hitTimes = &w.Get<Memo>("Memo1");
  c.reactions = &w.Get<Memo>("Memo2");
  c.hitsBar = &w.Get<ProgressBar>("ProgressBarIN");
  c.missesBar = &w.Get<ProgressBar>("ProgressBarOut");
  c.hitsText = &w.Get<TextControl>("EditIn");
  c.missesText = &w.Get<TextControl>("EditOut");
  c.caughtBar = &w.Get<ProgressBar>("ProgressBarcaptured");
  c.escapedBar = &w.Get<ProgressBar>("ProgressBarNONcaptured");
  c.caughtText = &w.Get<TextControl>("Editcaptured");
  c.escapedText = &w.Get<TextControl>("EditNONcaptured");
  c.relativeBar = &w.Get<ProgressBar>("PBreaction");
  c.absoluteBar = &w.Get<ProgressBar>("PBreactionAbsolute");
  c.relativeText = &w.Get<TextControl>("Editreaction");
  c.absoluteText = &w.Get<TextControl>("EditreactionA");
  c.totalPoint = &w.Get<TextControl>("STTPoint");
  // The series numbers follow neither tabs nor roles. In the window's design the zero lines share
  // a chart with the changes, not the counts: Series6 with Series3, Series7 with Series5, Series10
  // with Series8.
  c.capturedPerWindow = &w.Get<ChartSeries>("Series2");
  c.capturedChange = &w.Get<ChartSeries>("Series3");
  c.capturedZero = &w.Get<ChartSeries>("Series6");
  c.reactionSpeed = &w.Get<ChartSeries>("Series4");
  c.reactionChange = &w.Get<ChartSeries>("Series5");
  c.reactionZero = &w.Get<ChartSeries>("Series7");
  c.actionsPerWindow = &w.Get<ChartSeries>("Series1");
  c.actionsChange = &w.Get<ChartSeries>("Series8");
  c.actionsHistogram = &w.Get<ChartSeries>("Series9");
  c.actionsZero = &w.Get<ChartSeries>("Series10");
  return c;
}

void StatisticsReport::ShowGameStatistics() {
  Memo& times = *c_.hitTimes;
  Memo& reactions = *c_.reactions;
  times.Append("Время кликов:");
  const std::int32_t hits = LoggedHitsOf(state_);
  for (std::int32_t i = 1; i <= hits; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    times.Append(IntToStr(state_.HitTimeLog[slot]));
    reactions.Append(IntToStr(state_.ReactionLog[slot]));
  }
  ShowAccuracy();
  ShowCapturing();
  ShowReaction();
  ShowActionRate();
  ShowWindow();
}

void StatisticsReport::ShowWindow() { StatisticsWindow::ShowOver(window_, main_); }

void StatisticsReport::ShowAccuracy() {
  const PercentPair accuracy = AccuracyOf(state_.Score, state_.MissCount);
  ShowPair(*c_.hitsBar, *c_.missesBar, *c_.hitsText, *c_.missesText, accuracy);
}

void StatisticsReport::ShowCapturing() {
  const PercentPair capture = CaptureOf(state_.Score, state_.SpawnCount);
  ShowPair(*c_.caughtBar, *c_.escapedBar, *c_.caughtText, *c_.escapedText, capture);

  // A bucket opens only for the start and for a hit in a new window. Stretches without a hit leave
  // no point, so the chart's points are not evenly spaced in time.
  const WindowAnalysis a = AnalyseWindows(state_, kCaptureWindow);
  ChartSeries& counts = *c_.capturedPerWindow;
  ChartSeries& changes = *c_.capturedChange;
  ChartSeries& zero = *c_.capturedZero;
  counts.Clear();
  changes.Clear();
  zero.Clear();
  AddWindowPoints(a, counts, changes, zero);
}

void StatisticsReport::ComputeCycleEstimate() {
  state_.CycleEstimate = CycleEstimateOf(GameState::StartInterval, GameState::MinInterval, GameState::MaxTargetSize);
}

// Sums the logged reactions, then rates them against the cycle estimate, which must be set first.
// With 4 hits, a sum of 492, an estimate of 246 and one appearance unhit, relative is 100 - 12300
// / 246 = 50, and absolute is 100 - 77.5, truncated to 22.
void StatisticsReport::ShowReaction() {
  ComputeCycleEstimate();
  const std::int32_t hits = LoggedHitsOf(state_);
  std::int32_t reactionSum = 0;
  for (std::int32_t i = 1; i <= hits; ++i)
    reactionSum = i32::Add(reactionSum, state_.ReactionLog[static_cast<std::size_t>(i)]);
  const std::int32_t relative = RelativeReactionOf(reactionSum, hits, state_.CycleEstimate);
  // Hits past the logs were caught all the same: only appearances without
  // a hit count against the absolute rating.
  const std::int32_t absolute =
      AbsoluteReactionOf(reactionSum, i32::Sub(state_.SpawnCount, state_.HitCount), hits, state_.CycleEstimate);

  c_.relativeBar->SetPosition(relative);
  c_.absoluteBar->SetPosition(absolute);
  c_.relativeText->SetText(Percent(relative));
  c_.absoluteText->SetText(Percent(absolute));
  c_.totalPoint->SetText(IntToStr(TotalPointOf(state_.Score, state_.MissCount, relative)));

  ChartSeries& speed = *c_.reactionSpeed;
  ChartSeries& change = *c_.reactionChange;
  ChartSeries& zero = *c_.reactionZero;
  speed.Clear();
  change.Clear();
  zero.Clear();
  // Slot 0 holds 0, so the reaction chart always begins at 50.
  for (std::int32_t j = 0; j <= hits; ++j)
    speed.Add(ReactionPoint(state_.ReactionLog[static_cast<std::size_t>(j)]), "", kRed);
  // Starts at 1 because each change needs the slot before it. A positive point means the reaction
  // got shorter: reactions 30 and 20 draw -30, measured from slot 0, and then 10.
  for (std::int32_t j = 1; j <= hits; ++j) {
    const auto slot = static_cast<std::size_t>(j);
    zero.Add(0, "", kBlack);
    change.Add(ReactionChangePoint(i32::Sub(state_.ReactionLog[slot - 1], state_.ReactionLog[slot])), "", kRed);
  }
}

void StatisticsReport::ShowActionRate() {
  const WindowAnalysis a = AnalyseWindows(state_, kActionRateWindow);
  ChartSeries& counts = *c_.actionsPerWindow;
  ChartSeries& changes = *c_.actionsChange;
  ChartSeries& histogram = *c_.actionsHistogram;
  ChartSeries& zero = *c_.actionsZero;
  counts.Clear();
  changes.Clear();
  histogram.Clear();
  zero.Clear();
  AddWindowPoints(a, counts, changes, zero);
  // HistogramLength is a count, so the bound is exclusive, unlike LastBucket. Bar i tells how many
  // buckets held i hits: slots 0, 5, 0, 2, 0, 0 give length 4, so the lone gap at 2 is still
  // drawn.
  for (std::int32_t i = 0; i < a.HistogramLength; ++i)
    histogram.Add(static_cast<double>(a.HitHistogram[static_cast<std::size_t>(i)]), "", kRed);
}

}  // namespace zintar
