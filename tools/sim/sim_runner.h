#pragma once
// zintar-sim's engine room: reads a script of player actions, runs the
// whole program on the virtual-time platform and gives everything the game
// ended up showing as one JSON document.

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"

namespace zintar::sim {

struct Script {
  SimConfig config;
  std::vector<Command> commands;
  std::optional<std::int64_t> endAt;
};

// A script that cannot be read: the line it stopped at and why.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& why)
      : std::runtime_error("line " + std::to_string(line) + ": " + why), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

Script ParseScript(const std::string& text);

// Runs the program on the script and returns the output document.
nlohmann::ordered_json RunScript(const Script& script);

// Parses and runs; throws ScriptError on a bad script.
nlohmann::ordered_json RunScriptText(const std::string& text);

}  // namespace zintar::sim
