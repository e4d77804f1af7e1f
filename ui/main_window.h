#pragma once
// The main window "Form1", where the game is played: its design (the
// playing field, the frame, the start picture, the eight targets, the score
// label, the ten timers and the menu), the greeting with the credits at its
// first activation, the commands that open the other windows, and the view
// options (transparency, menu bar, title bar). The game's rules live in the
// engine; this class binds them to the window.

#include <functional>

#include "engine/game.h"
#include "engine/game_state.h"
#include "platform/platform.h"
#include "ui/window_set.h"

namespace zintar {

class MainWindow {
 public:
  MainWindow(Platform& platform, GameState& state, WindowSet& windows);

  static const WindowDesign& Layout();

  // Every handler the design binds, by its design name. The create and
  // destroy events belong to the settings store and come from the caller.
  HandlerTable Handlers(Handler loadSettings, Handler saveSettings);

  // Wires the engine to the main window's and the statistics window's
  // controls; runs once all four windows exist. showGameStatistics is the
  // end-of-game report, showStatisticsWindow what the menu opens: the
  // statistics window as the last report left it.
  void AttachGame(std::function<void()> showGameStatistics, std::function<void()> showStatisticsWindow);

  Game& GetGame() { return game_; }

  // The first activation: the credits window, centred over the main
  // window, shown modally.
  void GreetWithCredits();
  // "Выход": closes the main window, which ends the program.
  void Quit();
  // "окно статистики": the last report again, as the statistics window
  // places itself.
  void ShowStatisticsWindow();
  // "о нас": the about window at +170, +200 from the main window's corner.
  void ShowAboutWindow();
  // "прозрачность": both windows flip between opaque and translucent,
  // on a fast enough processor only.
  void ToggleTransparency();
  // "показать меню": the menu bar goes or comes back.
  void ToggleMenuBar();
  // "показать заголовок": the title bar and frame go or come back.
  void ToggleTitleBar();

 private:
  WindowSet& windows_;
  GameState& state_;
  Game game_;
  std::function<void()> showStatisticsWindow_;
};

}  // namespace zintar
