// zintar-sim's contract: the script language, the document it prints, and
// the run's start, modal windows and end.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "sim_fixture.h"

namespace zintar {
namespace {

using testing::Json;
using testing::Sim;

// What one run of the tool left behind. The two streams are kept apart so that a test can require
// one to be empty while it reads the other.
struct Outcome {
  int exitCode;
  std::string out, err;
};

// Reads in binary so that line ends arrive as the program wrote them. A file that cannot be opened
// gives an empty string, not an error.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A new, empty folder under the temporary folder that no other run can
// share: a name is taken only by the run whose create_directory made it.
std::filesystem::path UniqueTempDir() {
  std::random_device random;
  for (;;) {
    const auto dir = std::filesystem::temp_directory_path() / ("zintar-sim-test-" + std::to_string(random()));
    // The result is false for a folder that is already there, and the loop then draws another
    // number. A real failure, such as a folder that may not be written, throws instead of looping
    // for ever.
    if (std::filesystem::create_directory(dir)) return dir;
  }
}

// Runs the real executable with the script on standard input.
Outcome RunTool(const std::string& script) {
  const auto dir = UniqueTempDir();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the shell opens it for reading.
  std::ofstream(dir / "in.txt", std::ios::binary) << script;
  // Each path has its own quotes, since the temporary folder's name may hold spaces.
  std::string cmd = std::string("\"") + ZINTAR_SIM_EXE + "\" < \"" + (dir / "in.txt").string() + "\" > \"" +
                    (dir / "out.txt").string() + "\" 2> \"" + (dir / "err.txt").string() + "\"";
#ifdef ZINTAR_SIM_RUNNER
  // The program is run by another one (node runs a WebAssembly build's).
  cmd = std::string("\"") + ZINTAR_SIM_RUNNER + "\" " + cmd;
#endif
#ifdef _WIN32
  // cmd.exe drops the first and the last quote of the line: one more pair
  // keeps the others. Its result is the program's exit code.
  cmd = "\"" + cmd + "\"";
  const int exitCode = std::system(cmd.c_str());
#else
  // Here std::system gives a wait status, not the exit code: an exit with 2 usually arrives as
  // 512, and the macro takes the 2 back out.
  const int exitCode = WEXITSTATUS(std::system(cmd.c_str()));
#endif
  // Both files must be read before the folder is removed.
  Outcome o{exitCode, Slurp(dir / "out.txt"), Slurp(dir / "err.txt")};
  std::filesystem::remove_all(dir);
  return o;
}

TEST(SimTool, PrintsEveryMemberOfTheDocument) {
  const Outcome o = RunTool("# a short game\nat 0 close\n\nat 100 click 320 250\nend 1000\n");
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.err, "");
  const Json doc = Json::parse(o.out);
  std::vector<std::string> top;
  for (const auto& [k, v] : doc.items()) top.push_back(k);
  // The vectors are compared in order, so a moved member fails as well as a lost one. This relies
  // on Json being the ordered kind; the plain one would sort the names.
  EXPECT_EQ(
      top, (std::vector<std::string>{"end_ms", "state", "main", "statistic", "sounds", "errors", "modal", "registry"}));
  for (const char* m :
       {"Level", "NextTarget", "Score", "HitCount", "MissCount", "SpawnCount", "CycleEstimate", "PositionIndex",
        "CpuMHz", "Shrinking", "StampPending", "AppearStamp", "ReactionLog", "HitTimeLog", "PositionLog"})
    EXPECT_TRUE(doc["state"].contains(m)) << m;
  // The logs are printed at full length even after a game of 900 ms. Shrinking has one entry for
  // each of the 8 targets.
  EXPECT_EQ(doc["state"]["ReactionLog"].size(), 250u);
  EXPECT_EQ(doc["state"]["PositionLog"].size(), 388u);
  EXPECT_EQ(doc["state"]["Shrinking"].size(), 8u);
  EXPECT_EQ(doc["main"]["window"], Json::parse(R"({"left":193,"top":110,"width":647,"height":578,
                                                   "alphaBlend":false,"borderStyle":1})"));
  EXPECT_EQ(doc["main"]["menu"].size(), 19u);
  // One timer for each of the 8 targets, plus Tweeker and TweekerON.
  EXPECT_EQ(doc["main"]["timers"].size(), 10u);
  for (const char* m : {"EditIn", "EditOut", "Editcaptured", "EditNONcaptured", "Editreaction", "EditreactionA",
                        "STTPoint", "ProgressBarIN", "ProgressBarOut", "ProgressBarcaptured", "ProgressBarNONcaptured",
                        "PBreaction", "PBreactionAbsolute", "Memo1", "Memo2", "Series1", "Series10", "window"})
    EXPECT_TRUE(doc["statistic"].contains(m)) << m;
  EXPECT_EQ(doc["end_ms"], 1000);
}

TEST(SimTool, ABadScriptGivesOneLineAndExit2) {
  struct Case {
    const char* script;
    const char* line;
  };
  const Case cases[] = {
      {"at 0 close\njump 5\n", "zintar-sim: line 2: "},
      {"at 10 click 1 x\n", "zintar-sim: line 1: "},
      {"at 10 close\n\nat 5 close\n", "zintar-sim: line 3: "},
      {"start-time 25:00:00.000\n", "zintar-sim: line 1: "},
      {"at 0 menu NoSuchItem\n", "zintar-sim: line 1: "},
      {"at 0 key Ctrl+\n", "zintar-sim: line 1: "},
      {"registry SoundFon=99999999999\n", "zintar-sim: line 1: "},
      {"at -5 close\n", "zintar-sim: line 1: "},
  };
  for (const auto& c : cases) {
    const Outcome o = RunTool(c.script);
    EXPECT_EQ(o.exitCode, 2) << c.script;
    EXPECT_EQ(o.out, "") << c.script;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the wording after the line number stays free.
    EXPECT_EQ(o.err.rfind(c.line, 0), 0u) << c.script << " gave: " << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  }
}

TEST(SimTool, ModalWindowsCloseAtOnceWhenNoCommandIsLeft) {
  EXPECT_EQ(Sim("")["modal"], Json::parse(R"([[0,"FLicensing","open"],[0,"FLicensing","close"]])"));
  EXPECT_EQ(Sim("")["end_ms"], 0);
  // An end line is not a command for that rule.
  EXPECT_EQ(Sim("end 500\n")["end_ms"], 0);
  // A modal window still open when the run ends at an end line is closed then.
  const Json doc = Sim("at 300 cursor 5 5\nat 900 cursor 6 6\nend 700\n");
  // The command at 900 lies past the end but still counts as left, so the window stays open after
  // 300 and closes only at 700.
  EXPECT_EQ(doc["modal"], Json::parse(R"([[0,"FLicensing","open"],[700,"FLicensing","close"]])"));
  EXPECT_EQ(doc["end_ms"], 700);
}

TEST(SimTool, StatisticsShownFromTheMenuDuringAGameLetTheTargetsCycleOn) {
  // Both commands at 5000 run in script order, so the click comes while the window is still open.
  // It aims at target 1's design place.
  const Json doc = Sim(testing::StartedAt500("at 1000 key Ctrl+S\nat 5000 click 56 272\nat 5000 close\nend 5000\n"));
  EXPECT_EQ(doc["modal"][2], Json::parse(R"([1000,"FStatistic","open"])"));
  EXPECT_EQ(doc["modal"][3], Json::parse(R"([5000,"FStatistic","close"])"));
  // The second cycle takes 56 ticks of 51 ms, from 3848 to 6704, so no further respawn falls
  // before 5000.
  EXPECT_EQ(doc["state"]["SpawnCount"], 1);  // target 1 respawned at 3848 behind the window
  EXPECT_EQ(doc["state"]["MissCount"], 0);   // the click behind the window was dropped
  EXPECT_EQ(doc["statistic"]["window"]["left"], 193);
  EXPECT_EQ(doc["statistic"]["window"]["top"], 110);
}

TEST(SimTool, QuitEndsTheRunAndDropsLaterCommands) {
  const Json doc = Sim(testing::StartedAt500("at 2000 menu N6\nat 3000 click 320 150\n"));
  EXPECT_EQ(doc["end_ms"], 2000);
  EXPECT_EQ(doc["state"]["MissCount"], 0);
  const Json quit = Sim("at 0 close\nat 50 quit\nat 60 click 320 150\n");
  EXPECT_EQ(quit["end_ms"], 50);
  EXPECT_EQ(quit["state"]["MissCount"], 0);
}

TEST(ViewOptions, MenuBarAndTitleBarGoAndComeBack) {
  struct Case {
    const char* keys;
    int height;
    int border;
    bool n1Visible;
  };
  // The menu bar takes 19 from the height and the title bar 30: 578 - 19 = 559, 578 - 30 = 548,
  // and without both 529.
  const Case cases[] = {
      {"Ctrl+M", 559, 1, false},       {"Ctrl+M Ctrl+M", 578, 1, true},  {"Ctrl+N", 548, 0, true},
      {"Ctrl+N Ctrl+N", 578, 1, true}, {"Ctrl+N Ctrl+M", 529, 0, false},
  };
  for (const auto& c : cases) {
    std::string script = "at 0 close\n";
    std::istringstream keys(c.keys);
    // All keys share the time 10 and act in the order written, so a repeated key undoes the first
    // press.
    for (std::string k; keys >> k;) script += "at 10 key " + k + "\n";
    const Json doc = Sim(script);
    EXPECT_EQ(doc["main"]["window"]["height"], c.height) << c.keys;
    EXPECT_EQ(doc["main"]["window"]["borderStyle"], c.border) << c.keys;
    EXPECT_EQ(doc["main"]["menu"]["N1"]["visible"], c.n1Visible) << c.keys;
    EXPECT_TRUE(doc["main"]["menu"]["ShowMenu"]["checked"]) << c.keys;
  }
  // The client area keeps its size while the menu bar is hidden: a click
  // at its bottom row still lands.
  const Json hidden = Sim("at 0 close\nat 10 key Ctrl+M\nat 20 click 320 525\n");
  EXPECT_EQ(hidden["state"]["MissCount"], 1);
}

TEST(ViewOptions, TransparencyNeedsAProcessorAbove500MHz) {
  struct Case {
    const char* setup;
    bool transparent;
  };
  // Without settings the processor speed stays 0, which also rules transparency out. 500 and 501
  // are the two sides of the limit.
  const Case cases[] = {
      {"", false},
      {"registry SoundFon=0 SoundCaptured=0 SoundMiss=0 SoundReward=0 BendForm=0\ncpu-mhz 500\n", false},
      {"registry SoundFon=0 SoundCaptured=0 SoundMiss=0 SoundReward=0 BendForm=0\ncpu-mhz 501\n", true},
  };
  for (const auto& c : cases) {
    const Json doc = Sim(std::string(c.setup) + "at 0 close\nat 10 key Ctrl+B\n");
    EXPECT_EQ(doc["main"]["window"]["alphaBlend"], c.transparent) << c.setup;
    EXPECT_EQ(doc["statistic"]["window"]["alphaBlend"], c.transparent) << c.setup;
    // The mark flips on any processor, so it does not tell whether the windows are translucent.
    EXPECT_TRUE(doc["main"]["menu"]["BendForm"]["checked"]) << c.setup;
  }
}

TEST(Settings, AreLoadedAtStartAndSavedAtTheEnd) {
  struct Case {
    const char* setup;
    const char* errors;
    const char* registry;
    bool soundCapturedChecked;
    int cpu;
  };
  // Settings load in the order SoundFon, SoundCaptured, SoundMiss, SoundReward, BendForm, then the
  // processor speed, and the first failure stops the loading. With SoundMiss absent, the two marks
  // before it are kept, while SoundReward and BendForm are saved as 0 and the speed stays 0
  // despite the 2400 given. A failed speed comes last and costs no mark. Any nonzero number checks
  // an item and is saved as 1, as the 5 shows. Saving stops at its first failure too, hence one
  // error.
  const Case cases[] = {
      {"", "[]", R"({"BendForm":0,"SoundCaptured":0,"SoundFon":0,"SoundMiss":0,"SoundReward":0})", false, 0},
      {"registry SoundFon=0 SoundCaptured=5 SoundMiss=0 SoundReward=0 BendForm=1\ncpu-mhz 2400\n", "[]",
       R"({"BendForm":1,"SoundCaptured":1,"SoundFon":0,"SoundMiss":0,"SoundReward":0})", true, 2400},
      {"registry SoundFon=1 SoundCaptured=1 SoundReward=1 BendForm=1\ncpu-mhz 2400\n",
       R"(["Failed to get data for 'SoundMiss'"])",
       R"({"BendForm":0,"SoundCaptured":1,"SoundFon":1,"SoundMiss":0,"SoundReward":0})", true, 0},
      {"registry SoundFon=on SoundCaptured=1 SoundMiss=1 SoundReward=1 BendForm=1\n",
       R"(["Invalid data type for 'SoundFon'"])",
       R"({"BendForm":0,"SoundCaptured":0,"SoundFon":0,"SoundMiss":0,"SoundReward":0})", false, 0},
      {"registry SoundFon=1 SoundCaptured=1 SoundMiss=1 SoundReward=1 BendForm=1\ncpu-mhz none\n",
       R"(["Failed to get data for '~MHz'"])",
       R"({"BendForm":1,"SoundCaptured":1,"SoundFon":1,"SoundMiss":1,"SoundReward":1})", true, 0},
      {"registry unwritable\n", R"(["Failed to set data for 'SoundFon'"])", "null", false, 0},
  };
  for (const auto& c : cases) {
    // These scripts hold no commands, so the run loads, ends at 0 and saves.
    const Json doc = Sim(c.setup);
    EXPECT_EQ(doc["errors"], Json::parse(c.errors)) << c.setup;
    EXPECT_EQ(doc["registry"], Json::parse(c.registry)) << c.setup;
    EXPECT_EQ(doc["main"]["menu"]["SoundCaptured"]["checked"], c.soundCapturedChecked) << c.setup;
    EXPECT_EQ(doc["state"]["CpuMHz"], c.cpu) << c.setup;
    // Holds even with BendForm=1 at 2400 MHz: a loaded mark alone does not make the window
    // translucent.
    EXPECT_FALSE(doc["main"]["window"]["alphaBlend"]) << c.setup;
  }
}

}  // namespace
}  // namespace zintar
