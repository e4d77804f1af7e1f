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

using testing::ProgramFixture;
using testing::WindowClick;

// The whole program on a script, with clicks on its other windows merged
// in; the windows are read inside the run, while they exist.
class AboutAndCredits : public ProgramFixture {
 protected:
  std::vector<std::int64_t> Opened(const char* name) const { return ModalTimes(name, true); }
  std::vector<std::int64_t> Closed(const char* name) const { return ModalTimes(name, false); }
};

using Times = std::vector<std::int64_t>;

// F1 at 100 opens the about window; one click on it at 200; the player's
// last action at 900 keeps it open until then unless the click closed it.
class AboutWindowClicks : public AboutAndCredits {};

TEST_F(AboutWindowClicks, EveryClickClosesItButOnTheThreeBottomPanels) {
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
    Run("at 0 close\nat 100 key F1\nat 900 cursor 0 0\n", {}, {{200, "FAboutMe", c.x, c.y}});
    EXPECT_EQ(Opened("FAboutMe"), Times{100}) << c.where;
    EXPECT_EQ(Closed("FAboutMe"), Times{c.closes ? 200 : 900}) << c.where;
    EXPECT_EQ(platform().Errors(), std::vector<std::string>{}) << c.where;
  }
}

class AboutWindowPlace : public AboutAndCredits {};

TEST_F(AboutWindowPlace, OpensAt170And200FromTheMainWindowsOuterCorner) {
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
      bool read = false;
      Run(std::string("at 0 close\n") + c.keys + "at 100 " + open + "\n",
          {{150, [&] {
              Window& main = window("Form1");
              Window& about = window("FAboutMe");
              read = true;
              EXPECT_TRUE(about.Showing()) << c.view << ", " << open;
              EXPECT_EQ(main.Left(), 193) << c.view;
              EXPECT_EQ(main.Top(), 110) << c.view;
              EXPECT_EQ(about.Left(), 193 + 170) << c.view << ", " << open;
              EXPECT_EQ(about.Top(), 110 + 200) << c.view << ", " << open;
              // Borderless: its outer size is its client area.
              EXPECT_EQ(about.Width(), 224);
              EXPECT_EQ(about.Height(), 170);
            }}});
      EXPECT_TRUE(read) << c.view << ", " << open;
      EXPECT_EQ(Opened("FAboutMe"), Times{100}) << c.view << ", " << open;
    }
  }
}

// The transparency option flips the main and statistics windows only: the
// about window stays translucent at 220 and the credits window opaque,
// whatever the stored mark, the processor and the presses of Ctrl+B.
class AboutAndCreditsOpacity : public AboutAndCredits {};

TEST_F(AboutAndCreditsOpacity, TheirOpacityIgnoresTheTransparencyOption) {
  for (const char* stored : {"0", "1"}) {
    for (const char* mhz : {"400", "2400"}) {
      for (int presses = 0; presses <= 2; ++presses) {
        std::string script = std::string("registry SoundFon=0 SoundCaptured=0 SoundMiss=0 SoundReward=0 BendForm=") +
                             stored + "\ncpu-mhz " + mhz + "\nat 0 close\n";
        for (int i = 0; i < presses; ++i) script += "at " + std::to_string(10 + i) + " key Ctrl+B\n";
        script += "at 100 key F1\nat 200 close\n";
        const std::string what =
            std::string("stored ") + stored + ", " + mhz + " MHz, presses " + std::to_string(presses);
        const bool mainTranslucent = std::string(mhz) == "2400" && presses == 1;
        bool read = false;
        Run(script, {{150, [&] {
                        read = true;
                        EXPECT_TRUE(window("FAboutMe").Showing()) << what;
                        EXPECT_EQ(window("Form1").AlphaBlend(), mainTranslucent) << what;
                        EXPECT_TRUE(window("FAboutMe").AlphaBlend()) << what;
                        EXPECT_EQ(window("FAboutMe").AlphaBlendValue(), 220) << what;
                        EXPECT_FALSE(window("FLicensing").AlphaBlend()) << what;
                      }}});
        EXPECT_TRUE(read) << what;
        ASSERT_EQ(Opened("FAboutMe"), Times{100}) << what;
      }
    }
  }
}

class CreditsWindowClicks : public AboutAndCredits {};

TEST_F(CreditsWindowClicks, AClickOnTheTextDoesNothingAndTheOkPictureClosesIt) {
  Run("at 900 cursor 0 0\n", {},
      {{100, "FLicensing", 130, 50},    // the text
       {150, "FLicensing", 8, 8},       // the text's first pixel
       {200, "FLicensing", 300, 20},    // the background above the Ok picture
       {300, "FLicensing", 286, 79}});  // the Ok picture
  EXPECT_EQ(Opened("FLicensing"), Times{0});
  EXPECT_EQ(Closed("FLicensing"), Times{300});
}

// The credits window greets the player when the main window first becomes
// active, and never again: not after the about and statistics windows
// close, not after a game.
class CreditsGreeting : public AboutAndCredits {};

TEST_F(CreditsGreeting, ShowsOncePerRun) {
  Run("at 100 close\n"                                             // the credits, by the player
      "at 200 key F1\nat 300 close\n"                              // the about window
      "at 400 key Ctrl+S\nat 500 close\n"                          // the statistics window
      "at 600 menu N4\n",                                          // the about window again
      {}, {{700, "FAboutMe", 92, 50}, {800, "Form1", 320, 250}});  // closed by a click; a game starts
  EXPECT_EQ(Opened("FLicensing"), Times{0});
  EXPECT_EQ(Closed("FLicensing"), Times{100});
  EXPECT_EQ(Opened("FAboutMe"), (Times{200, 600}));
  EXPECT_EQ(Closed("FAboutMe"), (Times{300, 700}));
  // The statistics window opened by the menu, then by the end of the game
  // the click at 800 started.
  const Times statistics = Opened("FStatistic");
  ASSERT_EQ(statistics.size(), 2u);
  EXPECT_EQ(statistics[0], 400);
  EXPECT_GT(statistics[1], 800);
}

// The windows as the player sees them: every text of the credits, and the
// about window's texts in green on black.
class CreditsText : public AboutAndCredits {};

TEST_F(CreditsText, HoldsItsSixLinesReadOnlyAndBorderless) {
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

  bool read = false;
  RunOnIdleGame([&] {
    read = true;
    EXPECT_EQ(window("FLicensing").Get<Memo>("MemoLic").Lines(), memo->lines);
  });
  EXPECT_TRUE(read);
}

}  // namespace
}  // namespace zintar
