// The end-of-game report writing into the statistics window: the memos,
// the figures and bars, the charts, the window's place, and the order of
// the writes.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "stats/statistics_report.h"
#include "stats/statistics_window.h"

namespace zintar {
namespace {

// The lambda fills the design on the first call and the static keeps it, so later fixtures share
// one object and the returned reference stays valid for the rest of the run.
const WindowDesign& MainDesign() {
  static const WindowDesign design = [] {
    WindowDesign w;
    w.name = "Form1";
    w.left = 193;
    w.top = 110;
    w.clientWidth = 641;
    w.clientHeight = 526;
    return w;
  }();
  return design;
}

using Points = std::vector<std::pair<double, Colour>>;

// The statistics window and a main window on the virtual-time platform,
// with a game state to report on. With no scripted command left, the
// modal showing closes at once.
class ReportTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared below: platform_ has to come before the
  // two windows it creates, and state_, form1_ and window_ before report_, which is built from
  // them.
  ReportTest()
      : platform_(sim::SimConfig{}, {}, std::nullopt),
        form1_(platform_.CreateWindow(MainDesign(), {}, nullptr)),
        window_(platform_.CreateWindow(StatisticsWindow::Layout(), StatisticsWindow::Handlers(), nullptr)),
        report_(state_, form1_, window_) {}

  // A game started at `start` whose hits came at these stamps with these
  // reactions; every hit also counts in Score.
  void Hits(Stamp start, const std::vector<Stamp>& stamps, const std::vector<std::int32_t>& reactions) {
    // Slot 0 holds the start stamp and the hits follow from slot 1, so a hit has the same index in
    // both logs. `reactions` must be at least as long as `stamps`. Entries of an earlier, longer
    // call stay in the logs past HitCount, and MissCount and SpawnCount are left alone, so a test
    // sets those itself.
    state_.HitTimeLog[0] = start;
    state_.HitCount = static_cast<std::int32_t>(stamps.size());
    state_.Score = state_.HitCount;
    for (std::size_t i = 0; i < stamps.size(); ++i) {
      state_.HitTimeLog[i + 1] = stamps[i];
      state_.ReactionLog[i + 1] = reactions[i];
    }
  }

  std::string Text(const char* name) { return window_.Get<TextControl>(name).Text(); }
  int Bar(const char* name) { return window_.Get<ProgressBar>(name).Position(); }
  std::vector<std::string> Lines(const char* name) { return window_.Get<Memo>(name).Lines(); }
  Points Series(const char* name) {
    Points out;
    for (const auto& p : window_.Get<ChartSeries>(name).Points()) {
      // The report gives its points no label. Checking that here lets the tests compare value and
      // colour alone.
      EXPECT_EQ(p.label, "");
      out.emplace_back(p.value, p.colour);
    }
    return out;
  }
  static Points Red(const std::vector<double>& values) {
    Points out;
    for (double v : values) out.emplace_back(v, kRed);
    return out;
  }
  // The flat reference line drawn beside a dynamics chart: n copies of one black point at zero.
  static Points ZeroLine(std::size_t n) { return Points(n, {0.0, kBlack}); }

  sim::SimPlatform platform_;
  GameState state_;
  Window& form1_;
  Window& window_;
  // Built while state_ is still fresh, yet it reports what a test writes there later, because it
  // works on state_ itself. Tests may therefore change or reassign state_ between two reports.
  StatisticsReport report_;
};

TEST_F(ReportTest, ListsEveryHitsStampAndReactionAndShowsTheWindowOverTheMainWindow) {
  Hits(500005, {500034, 500057, 500104}, {27, 12, 26});
  form1_.SetLeft(301);
  form1_.SetTop(47);
  report_.ShowGameStatistics();

  // The empty first line comes from the window's design; the report appends its heading and then
  // one line for each hit.
  EXPECT_EQ(Lines("Memo1"), (std::vector<std::string>{"", "Время кликов:", "500034", "500057", "500104"}));
  // The heading of this memo is part of the design too, so the report adds only the reactions.
  EXPECT_EQ(Lines("Memo2"), (std::vector<std::string>{"Задержка", "27", "12", "26"}));
  EXPECT_EQ(window_.Left(), 301);
  EXPECT_EQ(window_.Top(), 47);
  // One showing leaves two entries, the open and the close. ShowGameStatistics returns only after
  // the modal has closed.
  ASSERT_EQ(platform_.ModalLog().size(), 2u);
  EXPECT_EQ(platform_.ModalLog()[0].window, "FStatistic");
  EXPECT_TRUE(platform_.ModalLog()[0].open);
  EXPECT_FALSE(window_.Showing());
  EXPECT_EQ(state_.CycleEstimate, 246);
}

TEST_F(ReportTest, ASecondReportReplacesFiguresAndChartsWhileTheMemosGrow) {
  Hits(1000, {1005, 1150}, {12, 60});
  state_.MissCount = 1;
  state_.SpawnCount = 3;
  report_.ShowGameStatistics();
  // The shorter second game overwrites slots 0 and 1 only. Stamp 1150 and reaction 60 remain in
  // slot 2, so the expectations below also prove that the report stops at HitCount.
  Hits(2000, {2010}, {7});
  state_.MissCount = 0;
  report_.ShowGameStatistics();

  EXPECT_EQ(Lines("Memo1"), (std::vector<std::string>{"", "Время кликов:", "1005", "1150", "Время кликов:", "2010"}));
  EXPECT_EQ(Lines("Memo2"), (std::vector<std::string>{"Задержка", "12", "60", "7"}));
  EXPECT_EQ(Text("EditIn"), "100%");
  // Had the chart not been cleared first, the points 50, 38 and 0 of the first game would still
  // precede these two.
  EXPECT_EQ(Series("Series4"), Red({50, 43}));
  EXPECT_EQ(Series("Series2"), Red({1}));
}

struct FigureCase {
  std::int32_t reactionSum, hits, spawnCount, missCount;
  const char* relative;
  const char* absolute;
  const char* totalPoint;
};

TEST_F(ReportTest, ReactionRatingsAndTotalPointGoToTheirControls) {
  // First row: 400000 / 200 / 246 = 8, so 92%. The 80 missed appearances give (4000 + 246 x 80 x
  // 1.1) x 100 / 200 / 246 = 52.13, and 100 - 52.13 is cut to 47. Total: half the misses come off
  // the hits, (200 - 15) x 92 / 100 = 170. In the second row exact arithmetic would give 68%
  // absolute; 1.1 has no exact binary form, and a value a hair under 68 is cut to 67.
  const FigureCase cases[] = {
      {4000, 200, 280, 30, "92%", "47%", "170"},
      {1230, 50, 60, 10, "90%", "67%", "40"},
      {900, 60, 200, 5, "94%", "-162%", "54"},
  };
  for (const auto& c : cases) {
    // Clears the logs and counters of the previous row. The window is not renewed, so each later
    // row also shows that the old texts are replaced.
    state_ = GameState{};
    state_.HitCount = state_.Score = c.hits;
    state_.SpawnCount = c.spawnCount;
    state_.MissCount = c.missCount;
    // The sum spread over the hits: every reaction the average, the first
    // taking the remainder.
    for (std::int32_t i = 1; i <= c.hits; ++i) state_.ReactionLog[static_cast<std::size_t>(i)] = c.reactionSum / c.hits;
    // For 1230 over 50 hits each reaction is 24 and the first gets the remaining 30, making 54.
    // Without this the sum would be 1200 and the ratings would shift.
    state_.ReactionLog[1] += c.reactionSum % c.hits;
    report_.ShowGameStatistics();
    EXPECT_EQ(Text("Editreaction"), c.relative);
    EXPECT_EQ(Text("EditreactionA"), c.absolute);
    EXPECT_EQ(Text("STTPoint"), c.totalPoint);
    // Text and bar must show the same number, also for the negative rating of the third row.
    EXPECT_EQ(Text("Editreaction"), std::to_string(Bar("PBreaction")) + "%");
    EXPECT_EQ(Text("EditreactionA"), std::to_string(Bar("PBreactionAbsolute")) + "%");
  }
}

TEST_F(ReportTest, RatiosOutsideTheBarsRangeAreKeptAsSet) {
  // More hits than appearances: 28500 / 281 = 101, and the other share is 100 - 101 = -1. Neither
  // the report nor the bar clamps them to 0..100.
  state_.Score = state_.HitCount = 285;
  state_.SpawnCount = 281;
  state_.MissCount = 0;
  report_.ShowGameStatistics();
  EXPECT_EQ(Text("Editcaptured"), "101%");
  EXPECT_EQ(Text("EditNONcaptured"), "-1%");
  EXPECT_EQ(Bar("ProgressBarcaptured"), 101);
  EXPECT_EQ(Bar("ProgressBarNONcaptured"), -1);
  EXPECT_EQ(Text("EditIn"), "100%");
  EXPECT_EQ(Text("EditOut"), "0%");
}

TEST_F(ReportTest, ReactionChartsFollowTheLog) {
  Hits(1000, {1001, 1002, 1003}, {12, 60, 20});
  report_.ShowGameStatistics();
  // The chart opens with 50, then takes 50 minus each reaction, but not less than 0: 12 gives 38,
  // 60 gives 0, 20 gives 30.
  EXPECT_EQ(Series("Series4"), Red({50, 38, 0, 30}));
  // Each point is the previous reaction minus this one, with 0 before the first hit: 0 - 12, 12 -
  // 60, 60 - 20. A rising line means faster reactions.
  EXPECT_EQ(Series("Series5"), Red({-12, -48, 40}));
  EXPECT_EQ(Series("Series7"), ZeroLine(3));
}

TEST_F(ReportTest, OneHitWithAReactionOf70) {
  Hits(1000, {1001}, {70});
  report_.ShowGameStatistics();
  // 50 - 70 would be -20, so the floor of 0 applies.
  EXPECT_EQ(Series("Series4"), Red({50, 0}));
  EXPECT_EQ(Series("Series5"), Red({0}));  // -70 is beyond -50
  EXPECT_EQ(Series("Series7"), ZeroLine(1));
}

TEST_F(ReportTest, TimeWindowChartsAndHistogram) {
  Hits(1000, {1005, 1010, 1150, 1160, 1420}, {1, 1, 1, 1, 1});
  report_.ShowGameStatistics();
  // Stamps are divided by 100 and neighbours with equal quotients are counted together: 10, 10,
  // 11, 11, 14 give 2, 2 and 1. The empty windows 12 and 13 get no point.
  EXPECT_EQ(Series("Series2"), Red({2, 2, 1}));
  // Each point is the next bucket minus this one, 2 - 2 and 1 - 2. The last bucket has no
  // successor and repeats the difference before it, which keeps this series as long as the bucket
  // series.
  EXPECT_EQ(Series("Series3"), Red({0, -1, -1}));
  EXPECT_EQ(Series("Series6"), ZeroLine(3));
  // The same grouping with units of 22: the start falls in 45 and the hits in 45, 45, 52, 52 and
  // 64.
  EXPECT_EQ(Series("Series1"), Red({2, 2, 1}));
  EXPECT_EQ(Series("Series8"), Red({0, -1, -1}));
  EXPECT_EQ(Series("Series10"), ZeroLine(3));
  // Point n is the number of buckets holding n hits. The opening bucket, the one of the start
  // stamp, is not counted, so 2, 2, 1 leaves one bucket of 2 and one of 1.
  EXPECT_EQ(Series("Series9"), Red({0, 1, 1}));
}

TEST_F(ReportTest, AGameWithoutAClickOpensWithReadableZeros) {
  state_.HitTimeLog[0] = 500005;
  // Appearances without a hit make the capture ratio a real 0 of 288, while accuracy and reactions
  // have nothing to divide by and must still come out as 0.
  state_.SpawnCount = 288;
  report_.ShowGameStatistics();

  EXPECT_EQ(Lines("Memo1"), (std::vector<std::string>{"", "Время кликов:"}));
  EXPECT_EQ(Lines("Memo2"), (std::vector<std::string>{"Задержка"}));
  const std::map<std::string, std::string> texts = {
      {"EditIn", "0%"},       {"EditOut", "0%"},       {"Editcaptured", "0%"}, {"EditNONcaptured", "100%"},
      {"Editreaction", "0%"}, {"EditreactionA", "0%"}, {"STTPoint", "0"},
  };
  for (const auto& [name, text] : texts) EXPECT_EQ(Text(name.c_str()), text) << name;
  for (const char* bar : {"ProgressBarIN", "ProgressBarOut", "ProgressBarcaptured", "PBreaction", "PBreactionAbsolute"})
    EXPECT_EQ(Bar(bar), 0) << bar;
  EXPECT_EQ(Bar("ProgressBarNONcaptured"), 100);
  // The start stamp alone opens a bucket with no hit in it, so these charts get a single zero and
  // not an empty series.
  for (const char* one : {"Series1", "Series2", "Series3", "Series8"}) EXPECT_EQ(Series(one), Red({0})) << one;
  EXPECT_EQ(Series("Series6"), ZeroLine(1));
  EXPECT_EQ(Series("Series10"), ZeroLine(1));
  EXPECT_EQ(Series("Series4"), Red({50}));
  // These two take one point for each hit, and the histogram below skips the opening bucket, so
  // all three stay empty.
  EXPECT_TRUE(Series("Series5").empty());
  EXPECT_TRUE(Series("Series7").empty());
  EXPECT_TRUE(Series("Series9").empty());
  EXPECT_EQ(platform_.ModalLog().size(), 2u);  // shown all the same
}

TEST_F(ReportTest, AGameWithMissesButNoHit) {
  state_.MissCount = 5;
  state_.SpawnCount = 288;
  report_.ShowGameStatistics();
  EXPECT_EQ(Text("EditIn"), "0%");
  // With five misses there are clicks to divide by, so the outside share is the full 100%; without
  // any click both shares are 0%.
  EXPECT_EQ(Text("EditOut"), "100%");
  EXPECT_EQ(Text("Editcaptured"), "0%");
  EXPECT_EQ(Text("EditNONcaptured"), "100%");
  EXPECT_EQ(Text("Editreaction"), "0%");
  // The deduction for misses does not push the total below zero here, because it is multiplied by
  // a reaction rating of 0.
  EXPECT_EQ(Text("STTPoint"), "0");
  EXPECT_EQ(Lines("Memo1"), (std::vector<std::string>{"", "Время кликов:"}));
}

TEST_F(ReportTest, HitsPastTheLogsCountInTheRatiosWhileListsAndAveragesStopAtTheLogs) {
  std::vector<Stamp> stamps;
  for (Stamp i = 1; i <= 249; ++i) stamps.push_back(500000 + i);
  Hits(500000, stamps, std::vector<std::int32_t>(249, 10));
  // Raised by hand after Hits, which writes one log slot for each stamp and so is given only the
  // 249 that the logs take.
  state_.HitCount = state_.Score = 260;
  state_.SpawnCount = 281;
  report_.ShowGameStatistics();

  EXPECT_EQ(Lines("Memo1").size(), 1u + 1u + 249u);
  EXPECT_EQ(Lines("Memo1").back(), "500249");
  EXPECT_EQ(Lines("Memo2").size(), 1u + 249u);
  EXPECT_EQ(Text("Editcaptured"), "92%");  // 26000 / 281
  // 249000 / 249 = 1000, / 246 = 4: the average over the logged hits.
  EXPECT_EQ(Text("Editreaction"), "96%");
  // (2490 + 246 x 21 x 1.1) x 100 / 249 / 246 = 13.34: the 21 appearances
  // without a hit count, the unlogged hits do not.
  EXPECT_EQ(Text("EditreactionA"), "86%");
  EXPECT_EQ(Text("STTPoint"), "249");  // 260 x 96 / 100
  EXPECT_EQ(Series("Series4").size(), 250u);
  EXPECT_EQ(Series("Series5").size(), 249u);
  // Windows 5000 (start), 5001 and 5002 of the logged hits only.
  EXPECT_EQ(Series("Series2"), Red({99, 100, 50}));
}

// A window that records every write, in order, as "name=text",
// "name+line", "name:position", "series.Clear" or "series+value/colour".
class RecordingWindow final : public Window {
 public:
  explicit RecordingWindow(std::vector<std::string>& log) : log_(log) { design_.name = "Recording"; }

  const WindowDesign& Design() const override { return design_; }
  int Left() const override { return left_; }
  int Top() const override { return top_; }
  int Width() const override { return 0; }
  int Height() const override { return 0; }
  // The assignment inside to_string stores the value and logs it in one step. Left and Top must
  // read back truthfully, since the report copies the main window's place.
  void SetLeft(int v) override { log_.push_back("Left:" + std::to_string(left_ = v)); }
  void SetTop(int v) override { log_.push_back("Top:" + std::to_string(top_ = v)); }
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  bool AlphaBlend() const override { return false; }
  void SetAlphaBlend(bool) override {}
  int AlphaBlendValue() const override { return 255; }
  void SetAlphaBlendValue(int) override {}
  BorderStyle GetBorderStyle() const override { return BorderStyle::Single; }
  void SetBorderStyle(BorderStyle) override {}
  bool Showing() const override { return false; }
  void ShowModal() override { log_.push_back("ShowModal"); }
  void Close() override {}
  // Creates an item for whatever name is asked and returns the same one afterwards, so a lookup
  // never fails here. A misspelt control name shows up only as a wrong entry in the log.
  Control* FindControl(std::string_view name) override {
    auto& item = items_[std::string(name)];
    if (!item) item = std::make_unique<Item>(std::string(name), log_);
    return item.get();
  }
  Timer* FindTimer(std::string_view) override { return nullptr; }
  MenuItem* FindMenuItem(std::string_view) override { return nullptr; }
  ChartSeries* FindSeries(std::string_view name) override {
    auto& s = series_[std::string(name)];
    if (!s) s = std::make_unique<Series>(std::string(name), log_);
    return s.get();
  }

 private:
  // One class plays all three control kinds, so the window need not know which kind a name stands
  // for. The getters return blanks, and the placement setters leave no trace in the log.
  struct Item final : TextControl, Memo, ProgressBar {
    Item(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    const std::string& Name() const override { return name; }
    int Left() const override { return 0; }
    int Top() const override { return 0; }
    int Width() const override { return 0; }
    int Height() const override { return 0; }
    void SetLeft(int) override {}
    void SetTop(int) override {}
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    bool Visible() const override { return true; }
    void SetVisible(bool) override {}
    std::string Text() const override { return {}; }
    void SetText(std::string_view t) override { log.push_back(name + "=" + std::string(t)); }
    std::vector<std::string> Lines() const override { return {}; }
    void Append(std::string_view line) override { log.push_back(name + "+" + std::string(line)); }
    int Position() const override { return 0; }
    void SetPosition(int v) override { log.push_back(name + ":" + std::to_string(v)); }
    std::string name;
    // A reference to the caller's vector, shared by the window, its items and its series. That
    // gives one common order of writes, and the vector has to outlive them all.
    std::vector<std::string>& log;
  };
  struct Series final : ChartSeries {
    Series(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    void Clear() override { log.push_back(name + ".Clear"); }
    // The value is cut to a whole number, enough for the whole values used here. The label follows
    // the colour directly, so a label that is not empty would break the comparison.
    void Add(double value, std::string_view label, Colour colour) override {
      log.push_back(name + "+" + std::to_string(static_cast<int>(value)) + "/" + std::to_string(colour) +
                    std::string(label));
    }
    std::vector<SeriesPoint> Points() const override { return {}; }
    std::string name;
    std::vector<std::string>& log;
  };

  std::vector<std::string>& log_;
  WindowDesign design_;
  int left_ = 0;
  int top_ = 0;
  std::map<std::string, std::unique_ptr<Item>> items_;
  std::map<std::string, std::unique_ptr<Series>> series_;
};

TEST(ReportOrder, WritesGoOutInTheGamesOrder) {
  std::vector<std::string> log, unused;
  RecordingWindow mainWindow(unused), window(log);
  mainWindow.SetLeft(193);
  mainWindow.SetTop(110);
  GameState s;
  s.HitTimeLog[0] = 1000;
  s.HitTimeLog[1] = 1005;
  s.HitTimeLog[2] = 1150;
  s.ReactionLog[1] = 12;
  s.ReactionLog[2] = 60;
  s.HitCount = s.Score = 2;
  s.MissCount = 1;
  s.SpawnCount = 3;
  StatisticsReport(s, mainWindow, window).ShowGameStatistics();

  const std::vector<std::string> expected = {
      // The lists: each hit's stamp, then its reaction.
      "Memo1+Время кликов:",
      "Memo1+1005",
      "Memo2+12",
      "Memo1+1150",
      "Memo2+60",
      // Accuracy 2 of 3 clicks, capture 2 of 3 appearances: bars, then texts.
      "ProgressBarIN:66",
      "ProgressBarOut:34",
      "EditIn=66%",
      "EditOut=34%",
      "ProgressBarcaptured:66",
      "ProgressBarNONcaptured:34",
      "Editcaptured=66%",
      "EditNONcaptured=34%",
      // 100-unit windows 10, 10, 11: buckets of 1 and 1.
      "Series2.Clear",
      "Series3.Clear",
      "Series6.Clear",
      "Series2+1/255",
      "Series3+0/255",
      "Series6+0/0",
      "Series2+1/255",
      "Series3+0/255",
      "Series6+0/0",
      // 7200 / 2 / 246 = 14; (72 + 270.6) x 100 / 2 / 246 = 69.6; 2 x 86 / 100.
      "PBreaction:86",
      "PBreactionAbsolute:30",
      "Editreaction=86%",
      "EditreactionA=30%",
      "STTPoint=1",
      "Series4.Clear",
      "Series5.Clear",
      "Series7.Clear",
      "Series4+50/255",
      "Series4+38/255",
      "Series4+0/255",
      "Series7+0/0",
      "Series5+-12/255",
      "Series7+0/0",
      "Series5+-48/255",
      // 22-unit windows 45, 45, 52: buckets of 1 and 1; one bucket of one hit.
      "Series1.Clear",
      "Series8.Clear",
      "Series9.Clear",
      "Series10.Clear",
      "Series1+1/255",
      "Series8+0/255",
      "Series10+0/0",
      "Series1+1/255",
      "Series8+0/255",
      "Series10+0/0",
      "Series9+0/255",
      "Series9+1/255",
      // Over the main window, then shown.
      "Left:193",
      "Top:110",
      "ShowModal",
  };
  EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace zintar
