// The target cycles, the game start and launch sequencer, hits, misses and
// the reward sounds.

#include "engine/game.h"

#include <string>

#include "engine/arith.h"
#include "platform/text.h"

namespace zintar {

namespace {

// Timer ticks drive play: the launch sequencer brings targets 1 to Level into play one at a time,
// and each target's own timer then steps it through growing, shrinking and respawning at a shorter
// interval. A target that has become fast enough is retired. When the level's highest target
// retires, a pause leads into the next level, and target 8 ends the game instead. Clicks arrive
// independently and change only the score, the logs, the picture's visibility and the sound.
// Controls must be attached before a handler runs.
constexpr const char* kHitWav = "sound\\hit.wav";
constexpr const char* kMissWav = "sound\\miss.wav";
constexpr unsigned kPlay = kSndAsync;                         // cuts off the sound playing
constexpr unsigned kPlayUnlessBusy = kSndAsync | kSndNoStop;  // dropped while one plays

// Announcements at fixed scores, each followed by a few hits that must not
// cut it off.
struct Announcement {
  // The quiet ranges of the rows don't overlap, so at most one row matches a score and the search
  // order doesn't matter.
  std::int32_t score;
  const char* path;
  std::int32_t quietHits;  // the scores after it that play the hit unless busy
};
constexpr Announcement kAnnouncements[] = {
    {1, "sound\\firstblood.wav", 0},  {23, "sound\\laugh.wav", 2},      {40, "sound\\killingspree.wav", 2},
    {90, "sound\\dominating.wav", 2}, {140, "sound\\multikill.wav", 3}, {170, "sound\\unstoppable.wav", 3},
    {200, "sound\\rampage.wav", 3},   {220, "sound\\ultrakill.wav", 3}, {240, "sound\\monsterkill.wav", 3},
    {258, "sound\\godlike.wav", 3},   {270, "sound\\holyshit.wav", 3},
};

const char* const kTimerHandlers[kTargets] = {"sizeTimer",  "size2Timer", "size3Timer", "size4Timer",
                                              "size5Timer", "size6Timer", "size7Timer", "size8Timer"};
const char* const kClickHandlers[kTargets] = {"Panel1Click", "Panel2Click", "Panel3Click", "Panel4Click",
                                              "Panel5Click", "Panel6Click", "Panel7Click", "Panel8Click"};
const char* const kCycleTimers[kTargets] = {"size", "size2", "size3", "size4", "size5", "size6", "size7", "size8"};

}  // namespace

HitSound RewardSoundFor(std::int32_t score) {
  for (const auto& a : kAnnouncements) {
    if (score == a.score) return {a.path, kPlay};
    // For the row at 23 with two quiet hits, 24 and 25 play the hit only if nothing is sounding,
    // and 26 cuts in again. A quietHits of 0 makes this range empty.
    if (score > a.score && score <= a.score + a.quietHits) return {kHitWav, kPlayUnlessBusy};
  }
  return {kHitWav, kPlay};
}

bool AnnouncesAt(std::int32_t score) {
  for (const auto& a : kAnnouncements)
    if (score == a.score) return true;
  return false;
}

std::vector<std::string> GameSoundPaths() {
  std::vector<std::string> paths{kHitWav, kMissWav};
  for (const auto& a : kAnnouncements) paths.emplace_back(a.path);
  return paths;
}

void PositionGenerator::RandomSeed(std::uint32_t seed) {
  state_ = seed;
  RandomNext();
}

std::int32_t PositionGenerator::RandomNext() {
  state_ = state_ * 22695477u + 1u;
  // The mask drops bit 31 of the state, so the result is never negative and the divisions in
  // Respawn stay in range.
  return static_cast<std::int32_t>((state_ >> 16) & 0x7FFFu);
}

GameControls GameControls::FromWindows(Window& mainWindow, Window& statisticsWindow) {
  GameControls c;
  for (int k = 1; k <= kTargets; ++k) {
    c.targets[k - 1] = &mainWindow.Get<Control>("Panel" + std::to_string(k));
    c.cycleTimers[k - 1] = &mainWindow.Get<Timer>(kCycleTimers[k - 1]);
  }
  c.launchTimer = &mainWindow.Get<Timer>("Tweeker");
  c.levelPauseTimer = &mainWindow.Get<Timer>("TweekerON");
  c.scoreLabel = &mainWindow.Get<TextControl>("Label2");
  c.startPicture = &mainWindow.Get<Control>("Bstart");
  c.hitSoundSwitch = &mainWindow.Get<MenuItem>("SoundCaptured");
  c.rewardSoundSwitch = &mainWindow.Get<MenuItem>("SoundReward");
  c.missSoundSwitch = &mainWindow.Get<MenuItem>("SoundMiss");
  c.gameStartTimes = &statisticsWindow.Get<Memo>("Memo1");
  return c;
}

Game::Game(GameState& state, const Clock& clock, const Pointer& pointer, SoundPlayer& sound)
    : s_(state), clock_(clock), pointer_(pointer), sound_(sound) {}

void Game::BindHandlers(HandlerTable& table) {
  for (int k = 1; k <= kTargets; ++k) {
    // k is captured by value because the loop variable is gone when the handler runs; the captured
    // this requires the Game to outlive the table's handlers.
    table[kTimerHandlers[k - 1]] = [this, k] { TickTarget(k); };
    table[kClickHandlers[k - 1]] = [this, k] { HitTarget(k); };
  }
  table["FormClick"] = [this] { CountMiss(); };    // the bare background
  table["BstartClick"] = [this] { StartGame(); };  // the start picture
  table["N12Click"] = [this] { StartGame(); };     // Игра / Старт
  table["TweekerTimer"] = [this] { LaunchNextTarget(); };
  table["TweekerONTimer"] = [this] { EndLevelPause(); };
}

void Game::StartGame() {
  s_.PositionIndex = -1;
  c_.gameStartTimes->Append(clock_.TimeText(clock_.TimeOfDay()));
  c_.levelPauseTimer->SetInterval(1200);
  s_.HitTimeLog[0] = CurrentStamp();
  s_.HitCount = 0;
  s_.MissCount = 0;
  s_.SpawnCount = 0;
  s_.Score = 0;
  c_.scoreLabel->SetText("0 ");
  s_.Level = 1;
  s_.NextTarget = 1;
  c_.cycleTimers[0]->SetInterval(GameState::StartInterval);
  for (int k = 1; k <= kTargets; ++k) {
    s_.Shrinking[k] = false;
    s_.StampPending[k] = true;
  }
  c_.targets[0]->SetWidth(1);
  c_.targets[0]->SetHeight(1);
  c_.launchTimer->SetEnabled(true);
  c_.startPicture->SetVisible(false);
}

void Game::LaunchNextTarget() {
  if (s_.NextTarget > s_.Level) {
    c_.launchTimer->SetEnabled(false);
    return;
  }
  // NextTarget stays within 1 .. Level + 1 and Level within 1 .. 8, so the
  // launch always finds its target; at() turns a broken invariant into an
  // error box rather than a stray write.
  const auto i = static_cast<std::size_t>(s_.NextTarget - 1);
  c_.targets.at(i)->SetVisible(true);
  c_.cycleTimers.at(i)->SetInterval(GameState::StartInterval);
  c_.cycleTimers.at(i)->SetEnabled(true);
  s_.NextTarget = i32::Add(s_.NextTarget, 1);
}

void Game::EndLevelPause() {
  c_.launchTimer->SetEnabled(true);
  c_.levelPauseTimer->SetEnabled(false);
}

void Game::LogPosition(std::int32_t first, std::int32_t second) {
  s_.PositionIndex = i32::Add(s_.PositionIndex, 1);
  if (s_.PositionIndex >= 0 && s_.PositionIndex < GameState::kPositionSlots) {
    s_.PositionLog[static_cast<std::size_t>(s_.PositionIndex)] = {first, second};
  }
}

void Game::TickTarget(int k) {
  Control& pic = *c_.targets[static_cast<std::size_t>(k - 1)];
  if (!s_.Shrinking[k]) {
    if (s_.StampPending[k]) {
      s_.StampPending[k] = false;
      s_.AppearStamp[k] = CurrentStamp();
      if (k == 1) {
        const Point p = pointer_.Position();
        LogPosition(p.x, p.y);
      }
    }
    if (pic.Width() < GameState::MaxTargetSize) {
      pic.SetTop(i32::Sub(pic.Top(), 1));
      pic.SetLeft(i32::Sub(pic.Left(), 1));
      pic.SetWidth(i32::Add(pic.Width(), 2));
      pic.SetHeight(i32::Add(pic.Height(), 2));
    } else {
      s_.Shrinking[k] = true;
    }
  } else if (pic.Width() > 2) {
    pic.SetTop(i32::Add(pic.Top(), 1));
    pic.SetLeft(i32::Add(pic.Left(), 1));
    pic.SetWidth(i32::Sub(pic.Width(), 2));
    pic.SetHeight(i32::Sub(pic.Height(), 2));
  } else {
    Respawn(k);
  }
}

void Game::Respawn(int k) {
  Control& pic = *c_.targets[static_cast<std::size_t>(k - 1)];
  Timer& timer = *c_.cycleTimers[static_cast<std::size_t>(k - 1)];
  s_.StampPending[k] = true;
  s_.Shrinking[k] = false;
  s_.SpawnCount = i32::Add(s_.SpawnCount, 1);
  if (k == 1) generator_.RandomSeed(static_cast<std::uint32_t>(clock_.UnixSeconds()));
  const std::int32_t top = generator_.RandomNext() / 80 + 40;
  const std::int32_t left = generator_.RandomNext() / 65 + 40;
  LogPosition(top, left);
  pic.SetTop(top);
  pic.SetLeft(left);
  pic.SetWidth(2);
  pic.SetHeight(2);
  pic.SetVisible(true);
  if (timer.Interval() < GameState::MinInterval) {
    if (k < kTargets) {
      Retire(k);
    } else {
      GameOver();
    }
  }
  const std::uint32_t interval = timer.Interval();
  timer.SetInterval(interval - interval / 10);
}

void Game::Retire(int k) {
  c_.cycleTimers[static_cast<std::size_t>(k - 1)]->SetEnabled(false);
  c_.targets[static_cast<std::size_t>(k - 1)]->SetVisible(false);
  if (s_.Level == k) {
    s_.Level = i32::Add(s_.Level, 1);
    s_.NextTarget = 1;
    c_.levelPauseTimer->SetInterval(c_.levelPauseTimer->Interval() + 200);
    c_.levelPauseTimer->SetEnabled(true);
  }
}

void Game::GameOver() {
  c_.startPicture->SetVisible(true);
  for (Timer* t : c_.cycleTimers) t->SetEnabled(false);
  for (Control* p : c_.targets) p->SetVisible(false);
  if (showGameStatistics_) showGameStatistics_();
}

void Game::HitTarget(int k) {
  s_.HitCount = i32::Add(s_.HitCount, 1);
  const Stamp s = CurrentStamp();
  if (s_.HitCount >= 1 && s_.HitCount <= GameState::kLastLogSlot) {
    const auto slot = static_cast<std::size_t>(s_.HitCount);
    s_.HitTimeLog[slot] = s;
    s_.ReactionLog[slot] = i32::Sub(s, s_.AppearStamp[k]);
  }
  c_.targets[static_cast<std::size_t>(k - 1)]->SetVisible(false);
  s_.Score = i32::Add(s_.Score, 1);
  // The score label shows the score and one blank, as a new game's "0 ",
  // after a hit on any target but target 3, whose click handler writes the
  // bare number; the label keeps whichever form the last hit wrote ("12"
  // or "12 "), and the blank is text only: the score is the same.
  c_.scoreLabel->SetText(k == 3 ? IntToStr(s_.Score) : IntToStr(s_.Score) + " ");
  PlayHitSound();
}

void Game::CountMiss() {
  s_.MissCount = i32::Add(s_.MissCount, 1);
  PlayMissSound();
}

void Game::PlayHitSound() {
  if (!c_.hitSoundSwitch->Checked()) return;
  if (!c_.rewardSoundSwitch->Checked()) {
    sound_.Play(kHitWav, kPlay);
    return;
  }
  const HitSound hs = RewardSoundFor(s_.Score);
  sound_.Play(hs.path, hs.flags);
}

void Game::PlayMissSound() {
  if (c_.missSoundSwitch->Checked()) sound_.Play(kMissWav, kPlay);
}

}  // namespace zintar
