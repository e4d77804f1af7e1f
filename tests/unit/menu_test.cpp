// The main window's menu: the whole tree, what each item does when chosen
// with the mouse and by its shortcut, the transparency option with a
// stored check mark, and quitting in the middle of a game.

#include <gtest/gtest.h>

#include <functional>

#include "sim_fixture.h"

namespace zintar {
namespace {

using testing::Json;
using testing::ProgramFixture;
using testing::Sim;
using testing::StartedAt500;

// One row of the menu tree, in the order shown, with what choosing the item
// at 100 ms on an idle game shows in the run's document.
struct MenuRow {
  const char* name;
  const char* caption;
  const char* parent;
  ShortCut shortCut;
  const char* key;  // the shortcut as a script names it; null: none
  bool autoCheck;
  bool checked;
  bool visible;
  const char* onClick;
  std::function<bool(const Json&)> chosen;  // null: choosing it changes nothing
};

bool Modal(const Json& doc, const char* window) {
  return doc["modal"].size() == 4 && doc["modal"][2] == Json::array({100, window, "open"}) &&
         doc["modal"][3] == Json::array({150, window, "close"});
}

const std::vector<MenuRow>& Tree() {
  static const std::vector<MenuRow> rows = {
      {"N1", "Игра", "", 0, nullptr, false, false, true, "", nullptr},
      {"N12", "Старт", "N1", 16455, "Ctrl+G", false, false, true, "N12Click",
       [](const Json& d) {
         return d["statistic"]["Memo1"] == Json::array({"", "12:00:00"}) && !d["main"]["Bstart"]["visible"] &&
                d["main"]["timers"]["Tweeker"]["enabled"];
       }},
      {"N6", "Выход", "N1", 16472, "Ctrl+X", false, false, true, "N6Click",
       [](const Json& d) { return d["end_ms"] == 100; }},
      {"N2", "Вид", "", 0, nullptr, false, false, true, "", nullptr},
      {"BendForm", "прозрачность", "N2", 16450, "Ctrl+B", true, false, true, "BendFormClick",
       [](const Json& d) { return d["main"]["menu"]["BendForm"]["checked"] && !d["main"]["window"]["alphaBlend"]; }},
      {"ShowMenu", "показать меню", "N2", 16461, "Ctrl+M", false, true, true, "ShowMenuClick",
       [](const Json& d) {
         return !d["main"]["menu"]["N1"]["visible"] && d["main"]["menu"]["ShowMenu"]["checked"] &&
                d["main"]["window"]["height"] == 578 - 19;
       }},
      {"ShowStatBar", "показать заголовок", "N2", 16462, "Ctrl+N", true, true, true, "ShowStatBarClick",
       [](const Json& d) {
         return !d["main"]["menu"]["ShowStatBar"]["checked"] && d["main"]["window"]["borderStyle"] == 0 &&
                d["main"]["window"]["height"] == 578 - 30;
       }},
      {"MenuSound", "Звуки", "", 0, nullptr, false, false, true, "", nullptr},
      {"SoundFon", "фоновая", "MenuSound", 0, nullptr, true, false, true, "",
       [](const Json& d) { return d["main"]["menu"]["SoundFon"]["checked"] == true; }},
      {"SoundCaptured", "закликанных", "MenuSound", 0, nullptr, true, false, true, "",
       [](const Json& d) { return d["main"]["menu"]["SoundCaptured"]["checked"] == true; }},
      {"SoundMiss", "промахов", "MenuSound", 0, nullptr, true, false, true, "",
       [](const Json& d) { return d["main"]["menu"]["SoundMiss"]["checked"] == true; }},
      {"SoundReward", "награды", "MenuSound", 0, nullptr, true, false, true, "",
       [](const Json& d) { return d["main"]["menu"]["SoundReward"]["checked"] == true; }},
      {"N7", "статистика", "", 0, nullptr, false, false, true, "", nullptr},
      {"N8", "окно статистики", "N7", 16467, "Ctrl+S", false, false, true, "N8Click",
       [](const Json& d) { return Modal(d, "FStatistic"); }},
      {"N9", "автосейв", "N7", 0, nullptr, false, false, false, "", nullptr},
      {"N10", "браузер анализа", "N7", 0, nullptr, false, false, false, "", nullptr},
      {"N3", "?", "", 0, nullptr, false, false, true, "", nullptr},
      {"N4", "о нас", "N3", 112, "F1", false, false, true, "N4Click",
       [](const Json& d) { return Modal(d, "FAboutMe"); }},
      {"N5", "обновить версию", "N3", 0, nullptr, false, false, false, "N5Click", nullptr},
  };
  return rows;
}

TEST(MenuTree, TheDesignHoldsEveryItemInOrder) {
  const auto& menu = MainWindow::Layout().menu;
  const auto& rows = Tree();
  ASSERT_EQ(menu.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MenuItemDesign& m = menu[i];
    const MenuRow& r = rows[i];
    EXPECT_EQ(m.name, r.name) << i;
    EXPECT_EQ(m.caption, r.caption) << r.name;
    EXPECT_EQ(m.parent, r.parent) << r.name;
    EXPECT_EQ(m.shortCut, r.shortCut) << r.name;
    EXPECT_EQ(m.autoCheck, r.autoCheck) << r.name;
    EXPECT_EQ(m.checked, r.checked) << r.name;
    EXPECT_EQ(m.visible, r.visible) << r.name;
    EXPECT_EQ(m.onClick, r.onClick) << r.name;
  }
}

TEST(MenuTree, EveryBoundHandlerExists) {
  sim::SimPlatform platform({}, {}, std::nullopt);
  GameState state;
  WindowSet windows;
  MainWindow main(platform, state, windows);
  const HandlerTable handlers = main.Handlers([] {}, [] {});
  for (const MenuRow& r : Tree()) {
    if (*r.onClick) {
      EXPECT_TRUE(handlers.contains(r.onClick)) << r.name;
    }
  }
}

// Each item chosen with the mouse at 100 ms, and again by its shortcut,
// on an idle game after the credits window closed. A hidden item cannot be
// reached with the mouse, and an item without a handler or an auto-check
// changes nothing.
TEST(MenuTree, EachItemDoesWhatItsHandlerSays) {
  // A later command keeps the run going past 100, so that only "Выход"
  // ends it there.
  const std::string idle = "at 0 close\n", later = "\nat 150 cursor 1 1\nend 200\n";
  const Json baseline = Sim(idle + "at 100 cursor 0 0" + later);
  ASSERT_EQ(baseline["end_ms"], 150);
  for (const MenuRow& r : Tree()) {
    std::vector<std::string> ways = {std::string("menu ") + r.name};
    if (r.key) ways.push_back(std::string("key ") + r.key);
    for (const std::string& way : ways) {
      const Json doc = Sim(idle + "at 100 " + way + later);
      if (r.chosen && r.visible) {
        EXPECT_TRUE(r.chosen(doc)) << way;
      } else {
        EXPECT_EQ(doc, baseline) << way;
      }
    }
  }
}

// "о нас" places the about window at +170, +200 from the main window's
// outer corner, shows it modally and takes no input behind it.
class AboutCommand : public ProgramFixture {};

TEST_F(AboutCommand, F1ShowsTheAboutWindowModallyAt170And200) {
  int left = 0, top = 0;
  bool shown = false, startShown = false;
  Run("at 0 close\nat 100 key F1\nat 200 key Ctrl+G\nat 300 close\nend 400\n",
      {{150,
        [&] {
          Window& about = window("FAboutMe");
          shown = about.Showing();
          left = about.Left() - mainWindow().Left();
          top = about.Top() - mainWindow().Top();
        }},
       {350, [&] { startShown = mainWindow().Get<Control>("Bstart").Visible(); }}});
  EXPECT_TRUE(shown);
  EXPECT_EQ(left, 170);
  EXPECT_EQ(top, 200);
  EXPECT_TRUE(startShown);  // Ctrl+G behind the about window started no game
  const auto& log = platform().ModalLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[2].window, "FAboutMe");
  EXPECT_EQ(log[2].t, 100);
  EXPECT_EQ(log[3].t, 300);
}

// "окно статистики" opens the statistics window with its top-left corner on
// the main window's, wherever the main window has been moved.
class StatisticsCommand : public ProgramFixture {};

TEST_F(StatisticsCommand, CtrlSShowsTheStatisticsWindowOnTheMainWindowsCorner) {
  int left = 0, top = 0;
  bool shown = false;
  Run("at 0 close\nat 100 key Ctrl+S\nat 200 close\nend 300\n", {{50,
                                                                  [&] {
                                                                    mainWindow().SetLeft(311);
                                                                    mainWindow().SetTop(257);
                                                                  }},
                                                                 {150, [&] {
                                                                    Window& statistics = window("FStatistic");
                                                                    shown = statistics.Showing();
                                                                    left = statistics.Left();
                                                                    top = statistics.Top();
                                                                  }}});
  EXPECT_TRUE(shown);
  EXPECT_EQ(left, 311);
  EXPECT_EQ(top, 257);
  const auto& log = platform().ModalLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[2].window, "FStatistic");
  EXPECT_EQ(log[2].t, 100);
  EXPECT_EQ(log[3].t, 200);
}

// "прозрачность" loaded as on, on a processor above 500 MHz: the windows
// start opaque whatever the mark; each Ctrl+B flips the mark and both
// windows together. The about window is translucent and the credits window
// opaque throughout.
class StoredTransparency : public ProgramFixture {};

TEST_F(StoredTransparency, CtrlBFlipsBothWindowsFromOpaqueWhateverTheMark) {
  struct Seen {
    std::int64_t t;
    bool mark, main, statistics, about, credits;
  };
  std::vector<Seen> seen;
  auto look = [&](std::int64_t t) {
    return testing::RunStep{t, [this, t, &seen] {
                              seen.push_back({t, mainWindow().Get<MenuItem>("BendForm").Checked(),
                                              mainWindow().AlphaBlend(), window("FStatistic").AlphaBlend(),
                                              window("FAboutMe").AlphaBlend(), window("FLicensing").AlphaBlend()});
                              EXPECT_EQ(window("FAboutMe").AlphaBlendValue(), 220) << t;
                              EXPECT_EQ(mainWindow().AlphaBlendValue(), 220) << t;
                              EXPECT_EQ(window("FStatistic").AlphaBlendValue(), 220) << t;
                            }};
  };
  Run("registry SoundFon=0 SoundCaptured=0 SoundMiss=0 SoundReward=0 BendForm=1\ncpu-mhz 2400\n"
      "at 10 close\nat 100 key Ctrl+B\nat 200 key Ctrl+B\nat 300 key F1\nat 400 close\nat 500 key Ctrl+B\n"
      "at 600 key F1\nat 700 close\nend 800\n",
      {look(0), look(150), look(250), look(350), look(550), look(650)});
  const std::vector<std::tuple<std::int64_t, bool, bool, bool, bool, bool>> expected = {
      // t, mark, main, statistics, about, credits
      {0, true, false, false, true, false},    // the credits window greets; everything as loaded
      {150, false, true, true, true, false},   // first Ctrl+B: the mark goes, both translucent
      {250, true, false, false, true, false},  // second Ctrl+B: both opaque again
      {350, true, false, false, true, false},  // the about window shown
      {550, false, true, true, true, false},   // third Ctrl+B
      {650, false, true, true, true, false},   // the about window over a translucent main window
  };
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const auto& [t, mark, main, statistics, about, credits] = expected[i];
    EXPECT_EQ(seen[i].t, t);
    EXPECT_EQ(seen[i].mark, mark) << t;
    EXPECT_EQ(seen[i].main, main) << t;
    EXPECT_EQ(seen[i].statistics, statistics) << t;
    EXPECT_EQ(seen[i].about, about) << t;
    EXPECT_EQ(seen[i].credits, credits) << t;
  }
  // The mark is stored as it was left.
  ASSERT_TRUE(platform().SettingsKey());
  EXPECT_EQ(platform().SettingsKey()->at("BendForm"), sim::RegistryValue{0});
}

// Quitting while a game is under way ends the run at once: the game never
// reaches its end, no statistics window opens, and the switches as the run
// left them are stored.
TEST(QuitDuringAGame, ShowsNoStatisticsAndSavesTheSwitches) {
  struct Case {
    const char* when;  // what is going on at the quit
    std::int64_t t;
    const char* how;
  };
  const Case cases[] = {
      {"level 1, target 1 cycling", 3000, "menu N6"},
      {"level 1, target 1 cycling", 3000, "key Ctrl+X"},
      {"level 1, target 1 cycling", 3000, "quit"},
      {"the pause before level 2", 19500, "key Ctrl+X"},
      {"level 2, targets 1 and 2 cycling", 25000, "menu N6"},
  };
  for (const auto& c : cases) {
    const std::string t = std::to_string(c.t);
    const Json doc = Sim("registry SoundFon=0 SoundCaptured=0 SoundMiss=1 SoundReward=0 BendForm=0\ncpu-mhz 400\n" +
                         StartedAt500("at 1000 menu SoundCaptured\nat 1100 menu SoundMiss\nat 1200 key Ctrl+B\n"
                                      "at 1300 menu SoundFon\nat " +
                                      t + " " + c.how + "\n"));
    const std::string why = std::string(c.how) + " during " + c.when;
    EXPECT_EQ(doc["end_ms"], c.t) << why;
    EXPECT_EQ(doc["modal"], Json::parse(R"([[0,"FLicensing","open"],[0,"FLicensing","close"]])")) << why;
    EXPECT_EQ(doc["statistic"]["Memo1"], Json::array({"", "12:00:00"})) << why;  // no report ran
    EXPECT_EQ(doc["statistic"]["STTPoint"], "0") << why;
    EXPECT_FALSE(doc["main"]["Bstart"]["visible"]) << why;
    EXPECT_EQ(doc["registry"],
              Json::parse(R"({"BendForm":1,"SoundCaptured":1,"SoundFon":1,"SoundMiss":0,"SoundReward":0})"))
        << why;
    EXPECT_EQ(doc["errors"], Json::array()) << why;
  }
}

}  // namespace
}  // namespace zintar
