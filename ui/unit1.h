#pragma once
// The main window's unit: the playing field's design and the handlers of
// its window events and menu. The game's rules live in the engine; this
// unit binds them to the window and adds the view options and the
// window-opening commands.

#include <memory>

#include "engine/game.h"
#include "engine/game_state.h"
#include "platform/platform.h"
#include "ui/window_set.h"

namespace zintar {

class TForm1 {
 public:
  TForm1(Platform& platform, GameState& state, WindowSet& windows);

  static const WindowDesign& Layout();

  // Every handler the design binds. FormCreate and FormDestroy belong to
  // the settings store and come from the caller.
  HandlerTable Handlers(Handler formCreate, Handler formDestroy);

  // Wires the engine to the main window's and the statistics window's
  // controls; runs once all four windows exist.
  void AttachGame(std::function<void()> showGameStatistics);

  Game& GetGame() { return game_; }

  // Window events and menu commands.
  void FormActivate();
  void N6Click();
  void N8Click();
  void N4Click();
  void N5Click() {}
  void BendFormClick();
  void ShowMenuClick();
  void ShowStatBarClick();

 private:
  Platform& platform_;
  GameState& state_;
  WindowSet& windows_;
  Game game_;
};

}  // namespace zintar
