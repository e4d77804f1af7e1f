/*
 * Connects the main window's events and menu commands to the game and to the other windows.
 * Handlers merges the game's own entries with the ones here into one table keyed by name, while
 * AttachGame hands the game its controls from two of the windows. The commands open windows placed
 * relative to the main one, close it, or flip its view state. They reach windows through the
 * shared WindowSet, whose pointers must be set before a command runs.
 */
#include "ui/unit1.h"

namespace zintar {

namespace {
constexpr int kMenuBarHeight = 19;
constexpr int kTitleBarHeight = 30;
}  // namespace

TForm1::TForm1(Platform& platform, GameState& state, WindowSet& windows)
    : platform_(platform),
      state_(state),
      windows_(windows),
      game_(state, platform.GetClock(), platform.GetPointer(), platform.Sound()) {}

// The entries capture this, so the table must not be used after the object is gone. The game binds
// first, so a key set below replaces one of the same name.
HandlerTable TForm1::Handlers(Handler formCreate, Handler formDestroy) {
  HandlerTable t;
  game_.BindHandlers(t);
  t["FormCreate"] = std::move(formCreate);
  t["FormDestroy"] = std::move(formDestroy);
  t["FormActivate"] = [this] { FormActivate(); };
  t["N6Click"] = [this] { N6Click(); };
  t["N8Click"] = [this] { N8Click(); };
  t["N4Click"] = [this] { N4Click(); };
  t["N5Click"] = [this] { N5Click(); };
  t["BendFormClick"] = [this] { BendFormClick(); };
  t["ShowMenuClick"] = [this] { ShowMenuClick(); };
  t["ShowStatBarClick"] = [this] { ShowStatBarClick(); };
  return t;
}

void TForm1::AttachGame(std::function<void()> showGameStatistics) {
  game_.Attach(GameControls::FromWindows(*windows_.Form1, *windows_.FStatistic));
  game_.SetShowGameStatistics(std::move(showGameStatistics));
}

// The first activation greets the player with the credits window, centred
// over the main window.
void TForm1::FormActivate() {
  Window& main = *windows_.Form1;
  Window& lic = *windows_.FLicensing;
  lic.SetLeft(main.Left() + (main.Width() - lic.Width()) / 2);
  lic.SetTop(main.Top() + (main.Height() - lic.Height()) / 2);
  lic.ShowModal();
}

void TForm1::N6Click() { windows_.Form1->Close(); }

// Shows the last report again, its top-left corner on the main window's.
void TForm1::N8Click() {
  Window& stat = *windows_.FStatistic;
  stat.SetLeft(windows_.Form1->Left());
  stat.SetTop(windows_.Form1->Top());
  stat.ShowModal();
}

void TForm1::N4Click() {
  Window& about = *windows_.FAboutMe;
  about.SetLeft(windows_.Form1->Left() + 170);
  about.SetTop(windows_.Form1->Top() + 200);
  about.ShowModal();
}

// Transparency needs a fast enough processor; both windows are flipped
// together from their own states, whatever the check mark says.
void TForm1::BendFormClick() {
  // Exactly 500 still counts as too slow.
  if (state_.CpuMHz <= 500) return;
  windows_.Form1->SetAlphaBlend(!windows_.Form1->AlphaBlend());
  windows_.FStatistic->SetAlphaBlend(!windows_.FStatistic->AlphaBlend());
}

// N1 stands for all five top-level items, which start visible and flip together here. The height
// is changed first because the loop flips N1 too; testing it afterwards would add 19 where it
// should subtract.
void TForm1::ShowMenuClick() {
  Window& main = *windows_.Form1;
  MenuItem& n1 = main.Get<MenuItem>("N1");
  main.SetHeight(n1.Visible() ? main.Height() - kMenuBarHeight : main.Height() + kMenuBarHeight);
  for (const char* name : {"MenuSound", "N1", "N2", "N3", "N7"}) {
    MenuItem& item = main.Get<MenuItem>(name);
    item.SetVisible(!item.Visible());
  }
}

// The border style itself is the state: each call moves the height by 30 one way and the next call
// moves it back.
void TForm1::ShowStatBarClick() {
  Window& main = *windows_.Form1;
  if (main.GetBorderStyle() == BorderStyle::None) {
    main.SetHeight(main.Height() + kTitleBarHeight);
    main.SetBorderStyle(BorderStyle::Single);
  } else {
    main.SetHeight(main.Height() - kTitleBarHeight);
    main.SetBorderStyle(BorderStyle::None);
  }
}

}  // namespace zintar
