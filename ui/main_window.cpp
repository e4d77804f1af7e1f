// The main window's handlers: the greeting, the window commands and the view
// options.

#include "ui/main_window.h"

namespace zintar {

namespace {
// The title bar and frame that the title-bar option takes away or gives
// back; the menu bar's height is the designs' own.
constexpr int kTitleBarHeight = 30;
}  // namespace

MainWindow::MainWindow(Platform& platform, GameState& state, WindowSet& windows)
    : windows_(windows), state_(state), game_(state, platform.GetClock(), platform.GetPointer(), platform.Sound()) {}

HandlerTable MainWindow::Handlers(Handler loadSettings, Handler saveSettings) {
  HandlerTable t;
  game_.BindHandlers(t);  // the targets, the timers, the start and the misses
  t["FormCreate"] = std::move(loadSettings);
  t["FormDestroy"] = std::move(saveSettings);
  t["FormActivate"] = [this] { GreetWithCredits(); };
  t["N6Click"] = [this] { Quit(); };                      // Игра / Выход
  t["N8Click"] = [this] { ShowStatisticsWindow(); };      // статистика / окно статистики
  t["N4Click"] = [this] { ShowAboutWindow(); };           // ? / о нас
  t["N5Click"] = [] {};                                   // ? / обновить версию, hidden: nothing
  t["BendFormClick"] = [this] { ToggleTransparency(); };  // Вид / прозрачность
  t["ShowMenuClick"] = [this] { ToggleMenuBar(); };       // Вид / показать меню
  t["ShowStatBarClick"] = [this] { ToggleTitleBar(); };   // Вид / показать заголовок
  return t;
}

void MainWindow::AttachGame(std::function<void()> showGameStatistics, std::function<void()> showStatisticsWindow) {
  game_.Attach(GameControls::FromWindows(*windows_.mainWindow, *windows_.statisticsWindow));
  game_.SetShowGameStatistics(std::move(showGameStatistics));
  showStatisticsWindow_ = std::move(showStatisticsWindow);
}

void MainWindow::GreetWithCredits() {
  Window& main = *windows_.mainWindow;
  Window& credits = *windows_.creditsWindow;
  credits.SetLeft(main.Left() + (main.Width() - credits.Width()) / 2);
  credits.SetTop(main.Top() + (main.Height() - credits.Height()) / 2);
  credits.ShowModal();
}

void MainWindow::Quit() { windows_.mainWindow->Close(); }

void MainWindow::ShowStatisticsWindow() {
  if (showStatisticsWindow_) showStatisticsWindow_();
}

void MainWindow::ShowAboutWindow() {
  Window& about = *windows_.aboutWindow;
  about.SetLeft(windows_.mainWindow->Left() + 170);
  about.SetTop(windows_.mainWindow->Top() + 200);
  about.ShowModal();
}

// Transparency needs a fast enough processor; both windows are flipped
// together from their own states, whatever the check mark says.
void MainWindow::ToggleTransparency() {
  if (state_.CpuMHz <= 500) return;
  windows_.mainWindow->SetAlphaBlend(!windows_.mainWindow->AlphaBlend());
  windows_.statisticsWindow->SetAlphaBlend(!windows_.statisticsWindow->AlphaBlend());
}

void MainWindow::ToggleMenuBar() {
  Window& main = *windows_.mainWindow;
  MenuItem& game = main.Get<MenuItem>("N1");
  main.SetHeight(game.Visible() ? main.Height() - kMenuBarHeight : main.Height() + kMenuBarHeight);
  for (const char* name : {"MenuSound", "N1", "N2", "N3", "N7"}) {
    MenuItem& item = main.Get<MenuItem>(name);
    item.SetVisible(!item.Visible());
  }
}

void MainWindow::ToggleTitleBar() {
  Window& main = *windows_.mainWindow;
  if (main.GetBorderStyle() == BorderStyle::None) {
    main.SetHeight(main.Height() + kTitleBarHeight);
    main.SetBorderStyle(BorderStyle::Single);
  } else {
    main.SetHeight(main.Height() - kTitleBarHeight);
    main.SetBorderStyle(BorderStyle::None);
  }
}

}  // namespace zintar
