// zintar-sim [SCRIPT]: runs the whole game in virtual time on a script of
// player actions (from the file, or standard input) and prints what the
// game ended up showing as one JSON document.

#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/sim/sim_runner.h"

int main(int argc, char** argv) {
  std::ostringstream text;
  if (argc > 2) {
    std::cerr << "usage: zintar-sim [SCRIPT]\n";
    return 2;
  }
  if (argc == 2) {
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
      std::cerr << "zintar-sim: line 0: cannot read " << argv[1] << "\n";
      return 2;
    }
    text << file.rdbuf();
  } else {
    text << std::cin.rdbuf();
  }
  try {
    const auto doc = zintar::sim::RunScriptText(text.str());
    std::cout << doc.dump(2) << "\n";
  } catch (const zintar::sim::ScriptError& e) {
    std::cerr << "zintar-sim: " << e.what() << "\n";
    return 2;
  }
  return 0;
}
