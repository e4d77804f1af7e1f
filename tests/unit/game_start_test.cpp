// Starting a game: the reset, the launch sequencer, and a start during a
// game or a level pause.

#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace zintar {
namespace {

using testing::Json;
using testing::Sim;
using testing::StartedAt500;

Json At(std::int64_t t, const std::string& more = "") {
  return Sim(StartedAt500(more) + "end " + std::to_string(t) + "\n");
}

constexpr std::int64_t kLevel1End = 19136;  // target 1 retires, the pause before level 2 begins

TEST(StartGame, ResetsTheCountersAndLaunchesTarget1After100ms) {
  const Json started = At(500);
  EXPECT_EQ(started["main"]["Label2"], "0 ");
  EXPECT_FALSE(started["main"]["Bstart"]["visible"]);
  EXPECT_TRUE(started["main"]["timers"]["Tweeker"]["enabled"]);
  EXPECT_EQ(started["main"]["timers"]["TweekerON"], (Json{{"interval", 1200}, {"enabled", false}}));
  EXPECT_EQ(started["state"]["HitTimeLog"][0], 500005);  // 12:00:00.500
  EXPECT_EQ(started["statistic"]["Memo1"], Json::array({"", "12:00:00"}));
  EXPECT_EQ(started["main"]["Panel1"]["width"], 1);
  EXPECT_FALSE(started["main"]["Panel1"]["visible"]);

  const Json launched = At(600);
  EXPECT_TRUE(launched["main"]["Panel1"]["visible"]);
  EXPECT_EQ(launched["main"]["timers"]["size"], (Json{{"interval", 56}, {"enabled", true}}));
  EXPECT_EQ(launched["state"]["NextTarget"], 2);
  EXPECT_TRUE(launched["main"]["timers"]["Tweeker"]["enabled"]);

  const Json stopped = At(700);
  EXPECT_FALSE(stopped["main"]["timers"]["Tweeker"]["enabled"]);
  EXPECT_EQ(stopped["state"]["NextTarget"], 2);
}

TEST(StartGame, DuringAGameResetsTheScoreAndKeepsTarget1sPeriodUnlessItsIntervalChanges) {
  // At 5000 target 1 is in its second cycle, at 51 ms, after a hit and two
  // misses. The new start writes 56 to its timer (a new period from 5000)
  // and shrinks it to 1 x 1 in place; the sequencer's launch at 5100 finds
  // the timer running at 56 and leaves the period alone: ticks at 5056, 5112.
  const std::string play = "at 4000 click-target 1\nat 4100 click 320 150\nat 4200 click 320 150\nat 5000 menu N12\n";
  const Json before = At(4999, play);
  EXPECT_EQ(before["state"]["Score"], 1);
  EXPECT_EQ(before["state"]["MissCount"], 2);

  const Json restarted = At(5000, play);
  EXPECT_EQ(restarted["state"]["Score"], 0);
  EXPECT_EQ(restarted["state"]["MissCount"], 0);
  EXPECT_EQ(restarted["state"]["HitCount"], 0);
  EXPECT_EQ(restarted["state"]["SpawnCount"], 0);
  EXPECT_EQ(restarted["state"]["PositionIndex"], -1);
  EXPECT_EQ(restarted["main"]["Label2"], "0 ");
  EXPECT_EQ(restarted["main"]["Panel1"]["width"], 1);
  EXPECT_EQ(restarted["main"]["Panel1"]["left"], before["main"]["Panel1"]["left"]);
  EXPECT_EQ(restarted["main"]["Panel1"]["top"], before["main"]["Panel1"]["top"]);
  EXPECT_EQ(restarted["main"]["timers"]["size"]["interval"], 56);
  EXPECT_EQ(restarted["statistic"]["Memo1"].size(), 3u);  // one time line per start

  EXPECT_EQ(At(5055, play)["main"]["Panel1"]["width"], 1);
  EXPECT_EQ(At(5056, play)["main"]["Panel1"]["width"], 3);
  EXPECT_EQ(At(5111, play)["main"]["Panel1"]["width"], 3);
  EXPECT_EQ(At(5112, play)["main"]["Panel1"]["width"], 5);
  // The first growing tick of the new game took a cursor sample into entry 0.
  EXPECT_EQ(At(5056, play)["state"]["PositionIndex"], 0);
}

TEST(StartGame, DuringALevelPauseRestartsThePauseAt1200) {
  // The pause before level 2 runs from 19136 for 1400 ms; a start at 19636
  // rewrites it to 1200 (a new period: it fires at 20836) and enables the
  // sequencer, which launches target 1 at 19736 and stops at 19836. The
  // pause's tick then enables the sequencer once more, and its next tick
  // only disables it again.
  const std::string play = "at 19636 key Ctrl+G\n";
  const Json restarted = At(kLevel1End + 500, play);
  EXPECT_EQ(restarted["state"]["Level"], 1);
  EXPECT_EQ(restarted["main"]["timers"]["TweekerON"], (Json{{"interval", 1200}, {"enabled", true}}));

  const Json launched = At(19736, play);
  EXPECT_TRUE(launched["main"]["Panel1"]["visible"]);
  EXPECT_EQ(launched["state"]["NextTarget"], 2);
  EXPECT_FALSE(At(19836, play)["main"]["timers"]["Tweeker"]["enabled"]);

  EXPECT_TRUE(At(20835, play)["main"]["timers"]["TweekerON"]["enabled"]);
  const Json fired = At(20836, play);
  EXPECT_FALSE(fired["main"]["timers"]["TweekerON"]["enabled"]);
  EXPECT_TRUE(fired["main"]["timers"]["Tweeker"]["enabled"]);
  const Json idle = At(20936, play);
  EXPECT_FALSE(idle["main"]["timers"]["Tweeker"]["enabled"]);
  EXPECT_EQ(idle["state"]["NextTarget"], 2);
  EXPECT_EQ(idle["state"]["Level"], 1);
}

TEST(StartGame, TheStartPictureCanOnlyBeClickedWhileShown) {
  // During a game the start picture is hidden: a click on its place is a miss.
  const Json doc = At(1000, "at 800 click 320 250\n");
  EXPECT_EQ(doc["state"]["MissCount"], 1);
  EXPECT_EQ(doc["statistic"]["Memo1"].size(), 2u);
}

TEST(StartGame, NothingStartsBehindTheCreditsWindow) {
  const Json doc = Sim("at 100 click 320 250\nat 200 key Ctrl+G\nat 300 menu N12\nat 400 close\nend 1000\n");
  EXPECT_TRUE(doc["main"]["Bstart"]["visible"]);
  EXPECT_EQ(doc["statistic"]["Memo1"], Json::array({""}));
  EXPECT_EQ(doc["modal"], Json::parse(R"([[0,"FLicensing","open"],[400,"FLicensing","close"]])"));
}

// "Старт" in level 2, 864 ms into target 1's first cycle (interval 56) and
// 764 ms into target 2's: target 1's timer keeps its period and its picture
// restarts at 1 x 1 in place, target 2 cycles on untouched. The old
// targets belong to the new game: a hit on target 2 counts in it, target 2
// retiring at 39160 finds Level 1 and changes nothing, and target 1, 17
// ticks later than it would have (952 ms), retires at its level and opens
// the pause before level 2.
TEST(StartGame, DuringLevel2TheOldTargetsPlayOnInTheNewGame) {
  const std::string play = "at 21500 key Ctrl+G\nat 22000 click-target 2\n";
  const Json hit = At(22000, play);
  EXPECT_EQ(hit["state"]["Level"], 1);
  EXPECT_EQ(hit["state"]["Score"], 1);
  EXPECT_EQ(hit["state"]["HitCount"], 1);
  EXPECT_EQ(hit["main"]["Label2"], "1 ");
  EXPECT_FALSE(hit["main"]["Panel2"]["visible"]);
  EXPECT_EQ(hit["state"]["HitTimeLog"][1], 500254);  // 12:00:22.000
  // StartGame marks every target's appearance stamp as pending, so target
  // 2's next tick, at 21520 (500249), stamped it afresh mid-cycle.
  EXPECT_EQ(hit["state"]["ReactionLog"][1], 5);
  EXPECT_TRUE(hit["main"]["timers"]["size"]["enabled"]);
  EXPECT_EQ(hit["main"]["timers"]["size"]["interval"], 56);

  struct Moment {
    std::int64_t t;
    int level, nextTarget;
    bool target1, target2, pause;  // cycle timers and TweekerON enabled
  };
  const Moment moments[] = {
      {39159, 1, 2, true, true, false},   // target 2's last cycle
      {39160, 1, 2, true, false, false},  // target 2 retires outside its level
      {40011, 1, 2, true, false, false},  // target 1's last tick but one
      {40012, 2, 1, false, false, true},  // target 1 retires at level 1
      {41411, 2, 1, false, false, true},  // the pause of 1400 ms
      {41512, 2, 2, true, false, false},  // level 2 launches target 1 ...
      {41612, 2, 3, true, true, false},   // ... and target 2
  };
  for (const auto& m : moments) {
    const Json doc = At(m.t, play);
    EXPECT_EQ(doc["state"]["Level"], m.level) << m.t;
    EXPECT_EQ(doc["state"]["NextTarget"], m.nextTarget) << m.t;
    EXPECT_EQ(doc["main"]["timers"]["size"]["enabled"], m.target1) << m.t;
    EXPECT_EQ(doc["main"]["timers"]["size2"]["enabled"], m.target2) << m.t;
    EXPECT_EQ(doc["main"]["timers"]["TweekerON"]["enabled"], m.pause) << m.t;
    EXPECT_EQ(doc["state"]["Score"], 1) << m.t;
  }
  EXPECT_EQ(At(40012, play)["main"]["timers"]["TweekerON"]["interval"], 1400);
}

// "Старт" in level 8 while every target is in its first cycle: the new
// game is in level 1 when the old target 8 retires, at the time it would
// have in the old game, and that ends the new game at once with its own
// report: one start line, then the hit on target 5.
TEST(StartGame, DuringLevel8TheOldTarget8EndsTheNewGame) {
  const std::int64_t end = 165604;  // the old game's end
  const Json doc = Sim(StartedAt500("at 147600 key Ctrl+G\nat 148000 click-target 5\n"));
  EXPECT_EQ(doc["end_ms"], end);
  EXPECT_EQ(doc["state"]["Level"], 1);
  EXPECT_EQ(doc["state"]["Score"], 1);
  EXPECT_TRUE(doc["main"]["Bstart"]["visible"]);
  for (int k = 1; k <= 8; ++k) {
    const std::string n = std::to_string(k);
    EXPECT_FALSE(doc["main"]["Panel" + n]["visible"]) << k;
    EXPECT_FALSE(doc["main"]["timers"][k == 1 ? "size" : "size" + n]["enabled"]) << k;
  }
  const Json& modal = doc["modal"];
  ASSERT_EQ(modal.size(), 4u);
  EXPECT_EQ(modal[2], Json::array({end, "FStatistic", "open"}));
  EXPECT_EQ(doc["statistic"]["Memo1"], Json::array({"", "12:00:00", "12:02:27", "Время кликов:", "501712"}));
  EXPECT_EQ(doc["statistic"]["Memo2"].size(), 2u);
  EXPECT_EQ(doc["statistic"]["EditIn"], "100%");
}

}  // namespace
}  // namespace zintar
