#pragma once
// Helpers for tests of the game's rules on the virtual-time platform.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/program.h"
#include "platform/sim/sim_platform.h"
#include "tools/sim/sim_runner.h"

namespace zintar::testing {

using Json = nlohmann::ordered_json;

// Runs a zintar-sim script and gives the output document.
inline Json Sim(const std::string& script) { return sim::RunScriptText(script); }

// The game started by a click on the start picture at 500 ms, after the
// credits window was closed at 0. Target 1 is launched at 600.
inline std::string StartedAt500(const std::string& more = "") { return "at 0 close\nat 500 click 320 250\n" + more; }

// The whole program after a run with no player action: every window
// exists and the engine is wired, so single routines can be called
// directly and their effects read from the windows and the state.
class ProgramFixture : public ::testing::Test {
 protected:
  ProgramFixture() : platform_(sim::SimConfig{}, {}, std::nullopt), program_(platform_) { program_.Run(); }

  Game& game() { return program_.Main().GetGame(); }
  GameState& state() { return program_.State(); }
  Window& form1() { return *program_.Windows().Form1; }
  sim::SimPlatform& platform() { return platform_; }
  void Check(const char* item, bool on) { form1().Get<MenuItem>(item).SetChecked(on); }

  sim::SimPlatform platform_;
  Program program_;
};

}  // namespace zintar::testing
