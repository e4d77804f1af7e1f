#pragma once
// The game engine: the eight target cycles, the start of a game and the
// launch sequencer, hits and misses, and the reward sounds. It owns no
// window: it drives the main window's controls and timers through the
// platform's interfaces and keeps its figures in the one GameState.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/game_state.h"
#include "platform/platform.h"

namespace zintar {

// The position generator that places respawning targets: a 32-bit linear
// congruential state shared by all targets, seeded by target 1.
class PositionGenerator {
 public:
  // state <- seed, then one step whose result is dropped.
  void RandomSeed(std::uint32_t seed);
  // state <- state * 22695477 + 1 (mod 2^32); gives bits 16..30, 0 to 32767.
  std::int32_t RandomNext();
  std::uint32_t State() const { return state_; }

 private:
  std::uint32_t state_ = 0;
};

// The controls of the main window and of the statistics window that the
// engine writes, and the switches it reads.
struct GameControls {
  std::array<Control*, kTargets> targets{};    // Panel1 .. Panel8
  std::array<Timer*, kTargets> cycleTimers{};  // size, size2 .. size8
  Timer* launchTimer = nullptr;                // Tweeker: the launch sequencer
  Timer* levelPauseTimer = nullptr;            // TweekerON: the pause between levels
  TextControl* scoreLabel = nullptr;           // Label2
  Control* startPicture = nullptr;             // Bstart
  MenuItem* hitSoundSwitch = nullptr;          // SoundCaptured
  MenuItem* rewardSoundSwitch = nullptr;       // SoundReward
  MenuItem* missSoundSwitch = nullptr;         // SoundMiss
  Memo* gameStartTimes = nullptr;              // the statistics window's Memo1: one line per game start

  // Looks every control up by its design name.
  static GameControls FromWindows(Window& mainWindow, Window& statisticsWindow);
};

class Game {
 public:
  Game(GameState& state, const Clock& clock, const Pointer& pointer, SoundPlayer& sound);

  // Binds the main window's controls. Must run before any handler.
  void Attach(const GameControls& controls) { c_ = controls; }
  // What game over calls once every target has stopped: the end-of-game
  // report, which returns when the statistics window closes.
  void SetShowGameStatistics(std::function<void()> report) { showGameStatistics_ = std::move(report); }

  // Adds the engine's handlers under the names the main window's design
  // binds: sizeTimer, size2Timer .. size8Timer, Panel1Click .. Panel8Click,
  // FormClick, BstartClick, N12Click, TweekerTimer, TweekerONTimer.
  void BindHandlers(HandlerTable& table);

  // The current stamp, from the platform's time of day.
  Stamp CurrentStamp() const { return StampOf(clock_.TimeOfDay()); }

  // A new game: the start picture, "Старт" and Ctrl+G, whether or not a
  // game is under way.
  void StartGame();
  // The launch sequencer's tick: the next target of the level comes into
  // play, or the sequencer stops once targets 1 to Level are.
  void LaunchNextTarget();
  // The level pause is over: the sequencer starts launching again.
  void EndLevelPause();
  // One step of target k's cycle (k = 1..8): grow, turn, shrink or respawn.
  void TickTarget(int k);
  // A click on target k's picture.
  void HitTarget(int k);
  // A click on the main window's bare background: a miss.
  void CountMiss();
  void PlayHitSound();
  void PlayMissSound();

  GameState& State() { return s_; }
  PositionGenerator& Generator() { return generator_; }

 private:
  void Respawn(int k);
  void Retire(int k);
  void GameOver();
  // Increments PositionIndex and writes the entry when it is inside the
  // log; an index past the last entry is counted but not stored.
  void LogPosition(std::int32_t first, std::int32_t second);

  GameState& s_;
  const Clock& clock_;
  const Pointer& pointer_;
  SoundPlayer& sound_;
  GameControls c_;
  std::function<void()> showGameStatistics_;
  PositionGenerator generator_;
};

// The sound that a hit plays at a given score with both sound switches on:
// the announcement table.
struct HitSound {
  const char* path;
  unsigned flags;
};
HitSound RewardSoundFor(std::int32_t score);
// Whether the hit that brings the score to this value plays an announcement.
bool AnnouncesAt(std::int32_t score);

// Every sound the game can play, by the path it asks for it by: the hit,
// the miss and the eleven announcements, each once.
std::vector<std::string> GameSoundPaths();

}  // namespace zintar
