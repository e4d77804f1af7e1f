// Fuzzes zintar-sim's script reader, and runs the game on every script it
// accepts for a short stretch of virtual time. Beyond running without a
// crash or undefined behaviour: a refused script names a line it has; an
// accepted one keeps its commands in time order, with a quit only last; a
// run ends no later than the script's end.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_check.h"
#include "tools/sim/sim_runner.h"

namespace {

using zintar::fuzz::Require;
using zintar::sim::Command;

// Virtual time a fuzzed game may run: long enough for the credits, a game
// start and the first targets, short enough to keep each input cheap.
constexpr std::int64_t kRunMs = 3000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  zintar::sim::Script script;
  try {
    script = zintar::sim::ParseScript(text);
  } catch (const zintar::sim::ScriptError& e) {
    Require(e.Line() >= 1 && e.Line() <= lines, "a refused script names one of its lines");
    return 0;
  }

  const auto& commands = script.commands;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    Require(commands[i].line >= 1 && commands[i].line <= lines, "a command comes from one of the script's lines");
    Require(commands[i].t >= 0, "a command's time is not negative");
    if (i > 0) {
      Require(commands[i].t >= commands[i - 1].t, "commands are in time order");
      Require(commands[i].line > commands[i - 1].line, "commands are in line order");
    }
    Require(commands[i].kind != Command::Kind::Quit || i + 1 == commands.size(), "a quit is the last command");
  }
  Require(!script.endAt || *script.endAt >= 0, "the end is not negative");

  script.endAt = std::min(script.endAt.value_or(kRunMs), kRunMs);
  const auto doc = zintar::sim::RunScript(script);
  Require(doc.at("end_ms").get<std::int64_t>() <= *script.endAt, "the run ends no later than the script's end");
  return 0;
}
