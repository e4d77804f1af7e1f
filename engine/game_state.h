#pragma once
// The state of a game: one program-wide instance, created before the first
// window and living until the program ends. The engine's handlers read and
// write it; the end-of-game report only reads it.

#include <array>
#include <cstdint>

namespace zintar {

// The time of day in millionths of a day (one unit is 86.4 ms), from 0 at
// midnight to 999999 at 23:59:59.999.
using Stamp = std::int32_t;

// The stamp of a time of day given as a fraction of a day: the value times
// 1000000.0 in double precision, truncated toward zero.
Stamp StampOf(double timeOfDay);

constexpr int kTargets = 8;

// Per-target values indexed by target number 1 to 8, as the game's rules
// name them (Shrinking[k] for target k).
template <class T>
class PerTarget {
 public:
  T& operator[](int k) { return values_.at(static_cast<std::size_t>(k - 1)); }
  const T& operator[](int k) const { return values_.at(static_cast<std::size_t>(k - 1)); }
  const std::array<T, kTargets>& All() const { return values_; }

 private:
  std::array<T, kTargets> values_{};
};

struct PositionEntry {
  std::int32_t first = 0;
  std::int32_t second = 0;
};

struct GameState {
  static constexpr int kLogSlots = 250;       // hits 1 to 249; slot 0 is reserved
  static constexpr int kPositionSlots = 388;  // a full game uses 352
  static constexpr int kLastLogSlot = kLogSlots - 1;

  static constexpr std::int32_t MaxTargetSize = 56;
  static constexpr std::int32_t StartInterval = 56;
  static constexpr std::uint32_t MinInterval = 32;

  std::int32_t Level = 1;
  std::int32_t NextTarget = 1;
  std::int32_t Score = 0;
  std::int32_t HitCount = 0;
  std::int32_t MissCount = 0;
  std::int32_t SpawnCount = 0;
  std::int32_t CycleEstimate = 0;
  std::int32_t PositionIndex = -1;
  std::int32_t CpuMHz = 0;
  PerTarget<bool> Shrinking;
  PerTarget<bool> StampPending;
  PerTarget<Stamp> AppearStamp;
  std::array<std::int32_t, kLogSlots> ReactionLog{};
  std::array<Stamp, kLogSlots> HitTimeLog{};
  std::array<PositionEntry, kPositionSlots> PositionLog{};

  // Hits whose stamp and reaction are in the logs: slots 1 to this. A hit
  // past the last slot still counts in Score and HitCount but is not logged,
  // so readers of the logs stop here.
  std::int32_t LoggedHits() const { return HitCount < kLastLogSlot ? HitCount : kLastLogSlot; }
};

}  // namespace zintar
