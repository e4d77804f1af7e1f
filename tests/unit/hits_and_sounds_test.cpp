// Hits, misses, the score label, the click routing and the reward sounds.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/game.h"
#include "sim_fixture.h"

namespace zintar {
namespace {

using testing::Json;
using testing::ProgramFixture;
using testing::Sim;
using testing::StartedAt500;

// Level 3 of a game started at 500: targets 1, 2 and 3 are launched at
// 40760, 40860 and 40960 and are all visible and growing at 41500.
constexpr std::int64_t kLevel3 = 41500;

TEST(Hits, LogTheStampAndReactionAndHideTheTarget) {
  // Target 1's second appearance begins at its first tick after the
  // respawn at 3848: 3899 ms after noon, stamp 500045.
  const Json doc = Sim(StartedAt500("at 4500 click-target 1\nend 4500\n"));
  const auto& s = doc["state"];
  EXPECT_EQ(s["HitCount"], 1);
  EXPECT_EQ(s["Score"], 1);
  EXPECT_EQ(s["HitTimeLog"][1], 500052);  // 12:00:04.500
  EXPECT_EQ(s["AppearStamp"][0], 500045);
  EXPECT_EQ(s["ReactionLog"][1], 7);
  EXPECT_EQ(s["ReactionLog"][0], 0);
  EXPECT_FALSE(doc["main"]["Panel1"]["visible"]);
  EXPECT_TRUE(doc["main"]["timers"]["size"]["enabled"]);  // it cycles on unseen
  EXPECT_EQ(doc["main"]["Label2"], "1 ");
}

TEST(Hits, AHitTargetShowsAgainAtItsNextRespawnAndIsHitOnlyOncePerAppearance) {
  // The second click lands where the hidden target stands: a miss.
  const std::string play = "at 4500 click-target 1\nat 4501 click-target 1\n";
  const Json hidden = Sim(StartedAt500(play + "end 6703\n"));
  EXPECT_EQ(hidden["state"]["Score"], 1);
  EXPECT_EQ(hidden["state"]["MissCount"], 1);
  EXPECT_FALSE(hidden["main"]["Panel1"]["visible"]);
  EXPECT_TRUE(Sim(StartedAt500(play + "end 6704\n"))["main"]["Panel1"]["visible"]);
}

TEST(Hits, TheLabelKeepsATrailingBlankExceptAfterTarget3) {
  struct Step {
    const char* click;
    const char* label;
  };
  const Step steps[] = {{"click-target 1", "1 "}, {"click-target 3", "2"}, {"click-target 2", "3 "}};
  std::string play;
  std::int64_t t = kLevel3;
  for (const auto& step : steps) {
    play += "at " + std::to_string(t) + " " + step.click + "\n";
    const Json doc = Sim(StartedAt500(play + "end " + std::to_string(t) + "\n"));
    EXPECT_EQ(doc["main"]["Label2"], step.label) << step.click;
    ++t;
  }
}

TEST(Clicks, RoutingFollowsTheStackingOrder) {
  struct Case {
    const char* what;
    const char* click;
    int score, misses;
  };
  // Target 1 is visible from 600 at its design place (56, 272).
  const Case cases[] = {
      {"score label", "click 138 505", 0, 0},
      {"bottom-left beam", "click 60 470", 0, 0},
      {"name plate", "click 500 10", 0, 0},
      {"bottom-right corner", "click 600 480", 0, 0},
      {"bare background", "click 320 150", 0, 1},
      {"where hidden target 2 stands", "click 168 272", 0, 1},
      {"a visible target", "click 56 272", 1, 0},
      {"a double-click on a visible target", "double-click 56 272", 1, 0},
      {"outside the client area", "click 641 100", 0, 0},
      {"outside the client area, above", "click 10 -1", 0, 0},
  };
  for (const auto& c : cases) {
    const Json doc = Sim(StartedAt500(std::string("at 700 ") + c.click + "\nend 700\n"));
    EXPECT_EQ(doc["state"]["Score"], c.score) << c.what;
    EXPECT_EQ(doc["state"]["MissCount"], c.misses) << c.what;
  }
}

TEST(Clicks, MissesCountBeforeAndAfterAGameUntilTheNextStart) {
  const Json doc = Sim("at 0 close\nat 10 click 320 150\nat 20 click 320 150\nend 30\n");
  EXPECT_EQ(doc["state"]["MissCount"], 2);
  const Json restarted = Sim("at 0 close\nat 10 click 320 150\nat 20 click 320 250\nend 30\n");
  EXPECT_EQ(restarted["state"]["MissCount"], 0);
}

struct SoundCase {
  std::int32_t score;
  const char* path;
  unsigned flags;
};

class RewardTable : public ::testing::TestWithParam<SoundCase> {};

constexpr const char* kHit = "sound\\hit.wav";

TEST_P(RewardTable, AHitAtThisScorePlays) {
  const auto& c = GetParam();
  const HitSound s = RewardSoundFor(c.score);
  EXPECT_STREQ(s.path, c.path) << c.score;
  EXPECT_EQ(s.flags, c.flags) << c.score;
  EXPECT_EQ(AnnouncesAt(c.score), std::string(c.path) != kHit) << c.score;
}

INSTANTIATE_TEST_SUITE_P(
    Announcements, RewardTable,
    ::testing::Values(SoundCase{1, "sound\\firstblood.wav", 1}, SoundCase{2, kHit, 1}, SoundCase{22, kHit, 1},
                      SoundCase{23, "sound\\laugh.wav", 1}, SoundCase{24, kHit, 17}, SoundCase{25, kHit, 17},
                      SoundCase{26, kHit, 1}, SoundCase{40, "sound\\killingspree.wav", 1}, SoundCase{42, kHit, 17},
                      SoundCase{43, kHit, 1}, SoundCase{90, "sound\\dominating.wav", 1}, SoundCase{92, kHit, 17},
                      SoundCase{93, kHit, 1}, SoundCase{140, "sound\\multikill.wav", 1}, SoundCase{143, kHit, 17},
                      SoundCase{144, kHit, 1}, SoundCase{170, "sound\\unstoppable.wav", 1}, SoundCase{171, kHit, 17},
                      SoundCase{200, "sound\\rampage.wav", 1}, SoundCase{203, kHit, 17},
                      SoundCase{220, "sound\\ultrakill.wav", 1}, SoundCase{221, kHit, 17},
                      SoundCase{240, "sound\\monsterkill.wav", 1}, SoundCase{243, kHit, 17}, SoundCase{244, kHit, 1},
                      SoundCase{258, "sound\\godlike.wav", 1}, SoundCase{261, kHit, 17}, SoundCase{262, kHit, 1},
                      SoundCase{270, "sound\\holyshit.wav", 1}, SoundCase{273, kHit, 17}, SoundCase{274, kHit, 1},
                      SoundCase{288, kHit, 1}));

// The sound player decodes these paths at start-up, so they must be every
// path a hit or a miss can ask for, and nothing else.
TEST(GameSounds, AreEveryPathAHitOrAMissPlays) {
  std::set<std::string> played{"sound\\miss.wav"};
  for (std::int32_t score = 1; score <= 288; ++score) played.insert(RewardSoundFor(score).path);
  const std::vector<std::string> listed = GameSoundPaths();
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), played);
  EXPECT_EQ(listed.size(), played.size()) << "a path listed twice";
}

class SoundSwitches : public ProgramFixture {};

TEST_F(SoundSwitches, DecideWhatAHitAndAMissPlay) {
  struct Case {
    bool captured, reward, miss;
    std::vector<sim::SoundRequest> expected;  // for the first hit, then a miss
  };
  const Case cases[] = {
      {false, false, false, {}},
      {false, true, true, {{0, "sound\\miss.wav", 1}}},
      {true, false, false, {{0, kHit, 1}}},
      {true, true, false, {{0, "sound\\firstblood.wav", 1}}},
      {true, true, true, {{0, "sound\\firstblood.wav", 1}, {0, "sound\\miss.wav", 1}}},
  };
  RunOnIdleGame([&] {
    for (const auto& c : cases) {
      const std::size_t before = platform().Sounds().size();
      Check("SoundCaptured", c.captured);
      Check("SoundReward", c.reward);
      Check("SoundMiss", c.miss);
      Check("SoundFon", !c.miss);  // stored only; never heard
      state().Score = 0;
      game().HitTarget(1);
      game().CountMiss();
      const auto& all = platform().Sounds();
      ASSERT_EQ(all.size() - before, c.expected.size());
      for (std::size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(all[before + i].path, c.expected[i].path);
        EXPECT_EQ(all[before + i].flags, c.expected[i].flags);
      }
    }
  });
  EXPECT_EQ(platform().Errors(), std::vector<std::string>{});
}

TEST_F(SoundSwitches, AreReadAtEachClickThroughTheMenu) {
  const Json doc =
      Sim(StartedAt500("at 600 menu SoundMiss\nat 700 click 320 150\nat 800 menu SoundMiss\nat 900 click 320 150\n"
                       "at 1000 key Ctrl+M\nat 1100 menu SoundMiss\nat 1200 click 320 150\nend 1300\n"));
  // The last menu choice is dropped: the menu bar is hidden, so no mouse
  // reaches "промахов".
  EXPECT_EQ(doc["sounds"], Json::parse(R"([[700, "sound\\miss.wav", 1]])"));
  EXPECT_EQ(doc["state"]["MissCount"], 3);
  EXPECT_FALSE(doc["main"]["menu"]["SoundMiss"]["checked"]);
}

// The logs hold hits 1 to 249. Later hits still count in the score, the
// label and the sound, but are not logged, and nothing is written past the
// last slot.
TEST_F(SoundSwitches, HitsPastTheLastLogSlotCountButAreNotLogged) {
  RunOnIdleGame([&] {
    Check("SoundCaptured", true);
    state().HitCount = 248;
    state().Score = 248;
    game().HitTarget(2);
    EXPECT_EQ(state().HitCount, 249);
    const Stamp logged = state().HitTimeLog[249];
    EXPECT_NE(logged, 0);
    state().HitTimeLog[249] = 12345;
    game().HitTarget(2);
    EXPECT_EQ(state().HitCount, 250);
    EXPECT_EQ(state().Score, 250);
    EXPECT_EQ(state().LoggedHits(), 249);
    EXPECT_EQ(state().HitTimeLog[249], 12345);
    EXPECT_EQ(mainWindow().Get<TextControl>("Label2").Text(), "250 ");
    EXPECT_EQ(platform().Sounds().back().path, kHit);
  });
  EXPECT_EQ(platform().Errors(), std::vector<std::string>{});
}

// The generator is seeded by hand, so the place is the worked one: after
// RandomSeed(0) the draws 346 and 130 give Top 44 and Left 42.
TEST_F(SoundSwitches, RespawnsPastTheLastPositionEntryStillPlaceTheTarget) {
  RunOnIdleGame([&] {
    state().PositionIndex = GameState::kPositionSlots - 1;
    const auto lastEntry = state().PositionLog.back();
    Control& p = mainWindow().Get<Control>("Panel2");
    state().Shrinking[2] = true;
    p.SetWidth(2);
    p.SetHeight(2);
    game().Generator().RandomSeed(0);
    game().TickTarget(2);
    EXPECT_EQ(state().PositionIndex, GameState::kPositionSlots);
    EXPECT_EQ(state().PositionLog.back().first, lastEntry.first);
    EXPECT_EQ(state().PositionLog.back().second, lastEntry.second);
    EXPECT_EQ(p.Top(), 44);
    EXPECT_EQ(p.Left(), 42);
    EXPECT_EQ(p.Width(), 2);
    EXPECT_TRUE(p.Visible());
    EXPECT_EQ(state().SpawnCount, 1);
  });
  EXPECT_EQ(platform().Errors(), std::vector<std::string>{});
}

TEST(Midnight, AReactionSpanningMidnightIsNegative) {
  // Target 1's fourth appearance begins at 9322 ms, before midnight at
  // 10000; the hit at 10500 comes after it.
  const Json doc = Sim("start-time 23:59:50.000\n" + StartedAt500("at 10500 click-target 1\n"));
  const auto& s = doc["state"];
  EXPECT_EQ(s["HitCount"], 1);
  EXPECT_EQ(s["HitTimeLog"][1], 5);            // 00:00:00.500
  EXPECT_EQ(s["ReactionLog"][1], 5 - 999992);  // appearance at 23:59:59.322
  EXPECT_EQ(s["SpawnCount"], 288);             // the game goes on to its end
}

// Target 1 respawns at 3848 as a 2 x 2 square at a new place; its next tick
// comes at 3899 (interval 51) and takes the new appearance stamp. A hit in
// between is measured against the stamp of the previous appearance, taken
// at 656 (500007); the next tick still takes the new stamp, though the
// square is hidden by then.
TEST(HitBetweenRespawnAndTick, IsMeasuredFromThePreviousAppearance) {
  struct Case {
    std::int64_t click;
    Stamp hitStamp, reaction;
  };
  const Case cases[] = {
      {3849, 500044, 37},  // right after the respawn
      {3898, 500045, 38},  // the last millisecond before the tick
      {3899, 500045, 38},  // at the tick's own moment, before the tick runs
      {3900, 500045, 0},   // after the tick: the new appearance
  };
  for (const auto& c : cases) {
    const std::string t = std::to_string(c.click);
    const Json doc = Sim(StartedAt500("at " + t + " click-target 1\nend 3949\n"));
    const auto& s = doc["state"];
    EXPECT_EQ(s["HitCount"], 1) << c.click;
    EXPECT_EQ(s["MissCount"], 0) << c.click;
    EXPECT_EQ(s["HitTimeLog"][1], c.hitStamp) << c.click;
    EXPECT_EQ(s["ReactionLog"][1], c.reaction) << c.click;
    EXPECT_EQ(s["AppearStamp"][0], 500045) << c.click;
    EXPECT_FALSE(s["StampPending"][0]) << c.click;
    EXPECT_EQ(s["PositionIndex"], 2) << c.click;  // the cursor sample of the new appearance
    EXPECT_FALSE(doc["main"]["Panel1"]["visible"]) << c.click;
    EXPECT_EQ(doc["main"]["Panel1"]["width"], 4) << c.click;  // grown once while hidden
  }
}

}  // namespace
}  // namespace zintar
