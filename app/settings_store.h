#pragma once
// The five switches kept between runs: the four sound switches and the
// transparency switch, stored as their menu items' check marks under the
// settings key, loaded when the main window is created and saved when it
// is destroyed. The load also reads the processor's clock rate.

#include <memory>

#include "engine/game_state.h"
#include "platform/platform.h"
#include "platform/registry_path.h"
#include "ui/window_set.h"

namespace zintar {

// In the order they are read and written; each is the name of its menu item.
inline constexpr const char* kSwitches[] = {"SoundFon", "SoundCaptured", "SoundMiss", "SoundReward", "BendForm"};

class SettingsStore {
 public:
  // Creates the registry accessor, before any window exists.
  SettingsStore(Platform& platform, GameState& state, WindowSet& windows);

  // The main window's create event: loads the switches and CpuMHz.
  void Load();
  // The main window's destroy event: saves the switches and frees the accessor.
  void Save();
  // Saves the switches now and keeps the accessor, for a session that may
  // end while the game goes on (the destroy event saves them again).
  void Keep();

 private:
  GameState& state_;
  WindowSet& windows_;
  std::unique_ptr<Registry> registry_;
};

}  // namespace zintar
