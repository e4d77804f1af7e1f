// Whole games in zintar-sim: the end-of-game report opens the statistics
// window, and the document's `statistic` member carries every figure, memo
// line and series point the report wrote.

#include <gtest/gtest.h>

#include <string>

#include "tools/sim/sim_runner.h"

namespace zintar {
namespace {

using Json = nlohmann::ordered_json;

// Start-time 12:00:00.000 (stamp 500000; one unit is 86.4 ms). The credits
// window is closed at 0 and the start picture clicked at 500; target 1 is
// launched at 600 and takes its first appearance stamp, 500007, at 656.
// Hits at 3000, 5000 and 9000 have the stamps 500034, 500057 and 500104;
// the click at (10, 300) is on the bare background. The game ends at 165604
// with 288 completed appearances.
constexpr const char* kFirstGame =
    "at 0 close\n"
    "at 500 click 320 250\n"
    "at 3000 click-target 1\n"
    "at 5000 click-target 1\n"
    "at 7000 click 10 300\n"
    "at 9000 click-target 1\n";

Json Points(std::initializer_list<std::pair<int, int>> points) {
  Json a = Json::array();
  for (const auto& [v, c] : points) a.push_back(Json::array({v, c}));
  return a;
}

TEST(SimStatistic, AGameWithHitsPrintsEveryFigureMemoLineAndSeriesPoint) {
  const Json doc = sim::RunScriptText(kFirstGame);
  ASSERT_EQ(doc["state"]["ReactionLog"][1], 27);
  ASSERT_EQ(doc["state"]["ReactionLog"][2], 12);
  ASSERT_EQ(doc["state"]["ReactionLog"][3], 26);
  EXPECT_EQ(doc["modal"].back(), Json::array({165604, "FStatistic", "close"}));
  EXPECT_EQ(doc["state"]["CycleEstimate"], 246);

  const Json& s = doc["statistic"];
  // 3 hits of 4 clicks; 3 of 288 appearances.
  EXPECT_EQ(s["EditIn"], "75%");
  EXPECT_EQ(s["EditOut"], "25%");
  EXPECT_EQ(s["ProgressBarIN"], 75);
  EXPECT_EQ(s["ProgressBarOut"], 25);
  EXPECT_EQ(s["Editcaptured"], "1%");
  EXPECT_EQ(s["EditNONcaptured"], "99%");
  EXPECT_EQ(s["ProgressBarcaptured"], 1);
  EXPECT_EQ(s["ProgressBarNONcaptured"], 99);
  // Reactions 27 + 12 + 26 = 65: 6500 / 3 / 246 = 8. With 285 appearances
  // missed: (65 + 246 x 285 x 1.1) x 100 / 3 / 246 = 10458.8. (3 - 0) x 92 / 100.
  EXPECT_EQ(s["Editreaction"], "92%");
  EXPECT_EQ(s["PBreaction"], 92);
  EXPECT_EQ(s["EditreactionA"], "-10358%");
  EXPECT_EQ(s["PBreactionAbsolute"], -10358);
  EXPECT_EQ(s["STTPoint"], "2");

  EXPECT_EQ(s["Memo1"], Json::array({"", "12:00:00", "Время кликов:", "500034", "500057", "500104"}));
  EXPECT_EQ(s["Memo2"], Json::array({"Задержка", "27", "12", "26"}));

  // 100-unit windows: 5000 (start), 5000, 5000, 5001.
  EXPECT_EQ(s["Series2"], Points({{2, 255}, {1, 255}}));
  EXPECT_EQ(s["Series3"], Points({{-1, 255}, {-1, 255}}));
  EXPECT_EQ(s["Series6"], Points({{0, 0}, {0, 0}}));
  // Reactions 27, 12, 26 against 50.
  EXPECT_EQ(s["Series4"], Points({{50, 255}, {23, 255}, {38, 255}, {24, 255}}));
  EXPECT_EQ(s["Series5"], Points({{-27, 255}, {15, 255}, {-14, 255}}));
  EXPECT_EQ(s["Series7"], Points({{0, 0}, {0, 0}, {0, 0}}));
  // 22-unit windows: 22727 (start), 22728, 22729, 22732; three buckets of one hit.
  EXPECT_EQ(s["Series1"], Points({{0, 255}, {1, 255}, {1, 255}, {1, 255}}));
  EXPECT_EQ(s["Series8"], Points({{1, 255}, {0, 255}, {0, 255}, {0, 255}}));
  EXPECT_EQ(s["Series10"], Points({{0, 0}, {0, 0}, {0, 0}, {0, 0}}));
  EXPECT_EQ(s["Series9"], Points({{0, 255}, {3, 255}}));

  EXPECT_EQ(s["window"], (Json{{"left", 193}, {"top", 110}, {"alphaBlend", false}}));
}

TEST(SimStatistic, TwoGamesInOneRunShareTheMemosWhileTheFiguresShowTheSecond) {
  // The statistics window of the first game stays open until 170000; the
  // second game starts at 171000 (12:02:51, stamp 501979) and ends at
  // 336104, when its window opens and, with no command left, closes.
  const Json doc = sim::RunScriptText(std::string(kFirstGame) +
                                      "at 170000 close\n"
                                      "at 171000 click 320 250\n"
                                      "at 173500 click-target 1\n"
                                      "at 175500 click-target 1\n");
  EXPECT_EQ(doc["modal"], Json::array({Json::array({0, "FLicensing", "open"}),
                                       Json::array({0, "FLicensing", "close"}),
                                       Json::array({165604, "FStatistic", "open"}),
                                       Json::array({170000, "FStatistic", "close"}),
                                       Json::array({336104, "FStatistic", "open"}),
                                       Json::array({336104, "FStatistic", "close"})}));
  const Json& s = doc["statistic"];
  EXPECT_EQ(s["Memo1"], Json::array({"", "12:00:00", "Время кликов:", "500034", "500057", "500104", "12:02:51",
                                     "Время кликов:", "502008", "502031"}));
  EXPECT_EQ(s["Memo2"], Json::array({"Задержка", "27", "12", "26", "28", "13"}));
  // Only the second game: 2 hits, no miss.
  EXPECT_EQ(s["EditIn"], "100%");
  EXPECT_EQ(s["EditOut"], "0%");
  EXPECT_EQ(s["Series4"], Points({{50, 255}, {22, 255}, {37, 255}}));
  EXPECT_EQ(s["Series2"], Points({{0, 255}, {2, 255}}));
  EXPECT_EQ(s["Series9"], Points({{0, 255}, {2, 255}}));
}

TEST(SimStatistic, AGameWithoutAClickStillOpensTheWindowWithZeros) {
  const Json doc = sim::RunScriptText("at 0 close\nat 500 click 320 250\n");
  EXPECT_EQ(doc["end_ms"], 165604);
  EXPECT_TRUE(doc["errors"].empty());
  EXPECT_EQ(doc["modal"].back(), Json::array({165604, "FStatistic", "close"}));
  const Json& s = doc["statistic"];
  EXPECT_EQ(s["EditIn"], "0%");
  EXPECT_EQ(s["EditOut"], "0%");
  EXPECT_EQ(s["Editcaptured"], "0%");
  EXPECT_EQ(s["EditNONcaptured"], "100%");
  EXPECT_EQ(s["Editreaction"], "0%");
  EXPECT_EQ(s["EditreactionA"], "0%");
  EXPECT_EQ(s["STTPoint"], "0");
  EXPECT_EQ(s["Memo1"], Json::array({"", "12:00:00", "Время кликов:"}));
  EXPECT_EQ(s["Series4"], Points({{50, 255}}));
  EXPECT_EQ(s["Series9"], Json::array());
}

TEST(SimStatistic, BeforeAnyGameTheWindowShowsItsDesign) {
  const Json s = sim::RunScriptText("at 0 close\n")["statistic"];
  for (const char* edit : {"EditIn", "EditOut", "Editcaptured", "EditNONcaptured", "Editreaction", "EditreactionA"})
    EXPECT_EQ(s[edit], "") << edit;
  EXPECT_EQ(s["STTPoint"], "0");
  EXPECT_EQ(s["ProgressBarIN"], 0);
  EXPECT_EQ(s["Memo1"], Json::array({""}));
  EXPECT_EQ(s["Memo2"], Json::array({"Задержка"}));
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(s["Series" + std::to_string(i)], Json::array()) << i;
}

}  // namespace
}  // namespace zintar
