#pragma once
// Helpers for tests of the game's rules on the virtual-time platform.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

// A piece of a test that runs inside the program's run, at a virtual time.
struct RunStep {
  std::int64_t t;
  std::function<void()> body;
};

// A click at client point (x, y) of one of the program's windows at a
// virtual time: what no script line gives, a click on the about or the
// credits window. Only the window that takes input gets it.
struct WindowClick {
  std::int64_t t;
  const char* window;
  int x, y;
};

// The whole program run on a script, with the test's own checks run inside
// the run at their virtual times, as events of the loop, while every window
// exists: that is where single routines may be called and the windows
// read. After the run the windows are destroyed; only the platform's record
// (sounds, errors, modal windows, the settings key) and the game state may
// be read then.
class ProgramFixture : public ::testing::Test {
 protected:
  // Each check and each click runs after the script's own commands at its
  // time, the clicks before the checks.
  void Run(const std::string& script, std::vector<RunStep> checks, const std::vector<WindowClick>& clicks = {}) {
    sim::Script s = sim::ParseScript(script);
    for (const WindowClick& k : clicks) {
      sim::Command click;
      click.kind = sim::Command::Kind::ClickWindow;
      click.t = k.t;
      click.name = k.window;
      click.x = k.x;
      click.y = k.y;
      Insert(s.commands, std::move(click));
    }
    for (auto& c : checks) {
      sim::Command call;
      call.kind = sim::Command::Kind::Call;
      call.t = c.t;
      call.call = std::move(c.body);
      Insert(s.commands, std::move(call));
    }
    platform_.emplace(s.config, std::move(s.commands), s.endAt);
    program_.emplace(*platform_);
    program_->Run();
  }
  // The credits window closed at 0, then the body at 0 on the idle game.
  void RunOnIdleGame(std::function<void()> body) { Run("at 0 close\n", {{0, std::move(body)}}); }

  Game& game() {
    ExpectWindowsAlive();
    return program_->Main().GetGame();
  }
  GameState& state() { return program_->State(); }
  Window& window(const char* name) {
    ExpectWindowsAlive();
    return *platform_->FindWindow(name);
  }
  Window& mainWindow() { return window("Form1"); }
  sim::SimPlatform& platform() { return *platform_; }
  void Check(const char* item, bool on) { mainWindow().Get<MenuItem>(item).SetChecked(on); }
  // The times the window was shown modally (open) or closed, in order.
  std::vector<std::int64_t> ModalTimes(const char* name, bool open) const {
    std::vector<std::int64_t> t;
    for (const auto& m : platform_->ModalLog())
      if (m.window == name && m.open == open) t.push_back(m.t);
    return t;
  }

 private:
  static void Insert(std::vector<sim::Command>& commands, sim::Command c) {
    const auto at = std::upper_bound(commands.begin(), commands.end(), c.t,
                                     [](std::int64_t t, const sim::Command& cmd) { return t < cmd.t; });
    commands.insert(at, std::move(c));
  }
  void ExpectWindowsAlive() {
    if (!platform_) throw std::logic_error("the program has not run yet");
    EXPECT_FALSE(platform_->WindowsDestroyed()) << "a routine reached a window the program has already destroyed";
  }

  std::optional<sim::SimPlatform> platform_;
  std::optional<Program> program_;
};

}  // namespace zintar::testing
