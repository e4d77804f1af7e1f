// The about and credits windows in virtual time: which clicks close the
// about window, where it opens, how translucent each window is whatever the
// transparency option does, and the credits greeting once per run.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "sim_fixture.h"
#include "ui/about_window.h"
#include "ui/credits_window.h"

namespace zintar {
namespace {

// A click at a client point of one of the windows, at a virtual time.
struct WindowClick {
  std::int64_t t;
  const char* window;
  int x, y;
};

// One run of the whole program on a script, with clicks on the other
// windows merged in at their times (after the script's own commands of
// the same time). The windows stay readable after the run.
class ProgramRun {
 public:
  explicit ProgramRun(const std::string& script, const std::vector<WindowClick>& clicks = {})
      : script_(sim::ParseScript(script)),
        platform_(script_.config, Merged(script_.commands, clicks), script_.endAt),
        program_(platform_) {
    program_.Run();
  }

  sim::SimWindow& Window(const char* name) { return *platform_.FindWindow(name); }
  // The times the window opened and closed, in order.
  std::vector<std::int64_t> Opened(const char* name) const { return Times(name, true); }
  std::vector<std::int64_t> Closed(const char* name) const { return Times(name, false); }
  const std::vector<std::string>& Errors() const { return platform_.Errors(); }

 private:
  static std::vector<sim::Command> Merged(std::vector<sim::Command> commands, const std::vector<WindowClick>& clicks) {
    for (const WindowClick& k : clicks) {
      sim::Command c;
      c.kind = sim::Command::Kind::ClickWindow;
      c.t = k.t;
      c.name = k.window;
      c.x = k.x;
      c.y = k.y;
      auto at = std::find_if(commands.begin(), commands.end(), [&](const sim::Command& o) { return o.t > k.t; });
      commands.insert(at, c);
    }
    return commands;
  }
  std::vector<std::int64_t> Times(const char* name, bool open) const {
    std::vector<std::int64_t> t;
    for (const auto& m : platform_.ModalLog())
      if (m.window == name && m.open == open) t.push_back(m.t);
    return t;
  }

  sim::Script script_;
  sim::SimPlatform platform_;
  Program program_;
};

using Times = std::vector<std::int64_t>;

// F1 at 100 opens the about window; one click on it at 200; the player's
// last action at 900 keeps it open until then unless the click closed it.
TEST(AboutWindow, EveryClickClosesItButOnTheThreeBottomPanels) {
  struct Case {
    const char* where;
    int x, y;
    bool closes;
  };
  const Case cases[] = {
      {"Image1, the cat", 48, 56, true},
      {"Image1's last column", 88, 104, true},
      {"Image2, the name picture", 156, 20, true},
      {"Label1, the version", 100, 46, true},
      {"StaticText2, the location", 147, 80, true},
      {"StaticText1, the name", 140, 96, true},
      {"the background between the pictures", 92, 50, true},
      {"the background right of the static texts", 210, 80, true},
      {"the background below the panels", 112, 165, true},
      {"the background just left of Panel1", 7, 112, true},
      {"Panel1, the e-mail", 112, 120, false},
      {"Panel1's top-left pixel", 8, 112, false},
      {"Panel2, the messenger number", 112, 136, false},
      {"Panel3, the rights notice", 112, 152, false},
      {"Panel3's bottom-right pixel", 216, 160, false},
  };
  for (const Case& c : cases) {
    ProgramRun run("at 0 close\nat 100 key F1\nat 900 cursor 0 0\n", {{200, "FAboutMe", c.x, c.y}});
    EXPECT_EQ(run.Opened("FAboutMe"), Times{100}) << c.where;
    EXPECT_EQ(run.Closed("FAboutMe"), Times{c.closes ? 200 : 900}) << c.where;
    EXPECT_EQ(run.Errors(), std::vector<std::string>{}) << c.where;
  }
}

TEST(AboutWindow, OpensAt170And200FromTheMainWindowsOuterCorner) {
  struct Case {
    const char* view;
    const char* keys;  // script lines before the about window opens
    bool menuShown;    // "о нас" can be chosen with the mouse
  };
  const Case cases[] = {
      {"as at start", "", true},
      {"title bar hidden", "at 50 key Ctrl+N\n", true},
      {"menu bar hidden", "at 50 key Ctrl+M\n", false},
      {"both hidden", "at 50 key Ctrl+N\nat 60 key Ctrl+M\n", false},
      {"title bar hidden and shown again", "at 50 key Ctrl+N\nat 60 key Ctrl+N\n", true},
  };
  for (const Case& c : cases) {
    for (const char* open : {"key F1", "menu N4"}) {
      if (!c.menuShown && std::string(open) == "menu N4") continue;
      ProgramRun run(std::string("at 0 close\n") + c.keys + "at 100 " + open + "\n");
      sim::SimWindow& main = run.Window("Form1");
      sim::SimWindow& about = run.Window("FAboutMe");
      ASSERT_EQ(run.Opened("FAboutMe"), Times{100}) << c.view << ", " << open;
      EXPECT_EQ(main.Left(), 193) << c.view;
      EXPECT_EQ(main.Top(), 110) << c.view;
      EXPECT_EQ(about.Left(), 193 + 170) << c.view << ", " << open;
      EXPECT_EQ(about.Top(), 110 + 200) << c.view << ", " << open;
      // Borderless: its outer size is its client area.
      EXPECT_EQ(about.Width(), 224);
      EXPECT_EQ(about.Height(), 170);
    }
  }
}

// The transparency option flips the main and statistics windows only: the
// about window stays translucent at 220 and the credits window opaque,
// whatever the stored mark, the processor and the presses of Ctrl+B.
TEST(AboutAndCreditsWindows, TheirOpacityIgnoresTheTransparencyOption) {
  for (const char* stored : {"0", "1"}) {
    for (const char* mhz : {"400", "2400"}) {
      for (int presses = 0; presses <= 2; ++presses) {
        std::string script = std::string("registry SoundFon=0 SoundCaptured=0 SoundMiss=0 SoundReward=0 BendForm=") +
                             stored + "\ncpu-mhz " + mhz + "\nat 0 close\n";
        for (int i = 0; i < presses; ++i) script += "at " + std::to_string(10 + i) + " key Ctrl+B\n";
        script += "at 100 key F1\nat 200 close\n";
        ProgramRun run(script);
        const std::string what =
            std::string("stored ") + stored + ", " + mhz + " MHz, presses " + std::to_string(presses);
        ASSERT_EQ(run.Opened("FAboutMe"), Times{100}) << what;
        const bool mainTranslucent = std::string(mhz) == "2400" && presses == 1;
        EXPECT_EQ(run.Window("Form1").AlphaBlend(), mainTranslucent) << what;
        EXPECT_TRUE(run.Window("FAboutMe").AlphaBlend()) << what;
        EXPECT_EQ(run.Window("FAboutMe").AlphaBlendValue(), 220) << what;
        EXPECT_FALSE(run.Window("FLicensing").AlphaBlend()) << what;
      }
    }
  }
}

TEST(CreditsWindow, AClickOnTheTextDoesNothingAndTheOkPictureClosesIt) {
  ProgramRun run("at 900 cursor 0 0\n", {{100, "FLicensing", 130, 50},    // the text
                                         {150, "FLicensing", 8, 8},       // the text's first pixel
                                         {200, "FLicensing", 300, 20},    // the background above the Ok picture
                                         {300, "FLicensing", 286, 79}});  // the Ok picture
  EXPECT_EQ(run.Opened("FLicensing"), Times{0});
  EXPECT_EQ(run.Closed("FLicensing"), Times{300});
}

// The credits window greets the player when the main window first becomes
// active, and never again: not after the about and statistics windows
// close, not after a game.
TEST(CreditsWindow, ShowsOncePerRun) {
  ProgramRun run(
      "at 100 close\n"                                         // the credits, by the player
      "at 200 key F1\nat 300 close\n"                          // the about window
      "at 400 key Ctrl+S\nat 500 close\n"                      // the statistics window
      "at 600 menu N4\n",                                      // the about window again
      {{700, "FAboutMe", 92, 50}, {800, "Form1", 320, 250}});  // closed by a click; a game starts
  EXPECT_EQ(run.Opened("FLicensing"), Times{0});
  EXPECT_EQ(run.Closed("FLicensing"), Times{100});
  EXPECT_EQ(run.Opened("FAboutMe"), (Times{200, 600}));
  EXPECT_EQ(run.Closed("FAboutMe"), (Times{300, 700}));
  // The statistics window opened by the menu, then by the end of the game
  // the click at 800 started.
  const Times statistics = run.Opened("FStatistic");
  ASSERT_EQ(statistics.size(), 2u);
  EXPECT_EQ(statistics[0], 400);
  EXPECT_GT(statistics[1], 800);
}

// The windows as the player sees them: every text of the credits, and the
// about window's texts in green on black.
TEST(CreditsWindow, HoldsItsSixLinesReadOnlyAndBorderless) {
  const ControlDesign* memo = CreditsWindow::Layout().FindControl("MemoLic");
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->lines.size(), 6u);
  EXPECT_EQ(memo->lines[0], ">>>Дизайнеры проекта:  ");
  EXPECT_EQ(memo->lines[3], ">>>Код программы:");
  EXPECT_EQ(memo->lines[2], memo->lines[4]) << "the programmer is the second designer";
  EXPECT_TRUE(memo->lines[5].starts_with(">>>"));
  EXPECT_TRUE(memo->readOnly);
  EXPECT_FALSE(memo->border);
  ASSERT_TRUE(memo->font);
  EXPECT_EQ(memo->font->pixelHeight, 12);
  EXPECT_EQ(memo->font->colour, kGreen);
  EXPECT_TRUE(memo->onClick.empty());
  // Every address is one of ours.
  for (const std::string& line : memo->lines) {
    if (auto at = line.find('@'); at != std::string::npos) {
      EXPECT_NE(line.find("@example.org", at), std::string::npos) << line;
    }
  }

  ProgramRun run("at 0 close\n");
  EXPECT_EQ(run.Window("FLicensing").Get<Memo>("MemoLic").Lines(), memo->lines);
}

}  // namespace
}  // namespace zintar
