#pragma once
// A window of the real game, made from its design: a fixed-size top-level
// Qt window with a client area that holds the design's controls in their
// stacking order, the design's timers, and a menu bar built from its menu
// items.

#include <QMargins>
#include <QPointer>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/timers/qt_timer.h"
#include "platform/window_rules.h"

class QAction;
class QEventLoop;
class QMainWindow;
class QMenuBar;

namespace zintar::qt {

class QtPlatform;
class QtWindow;
class FormWidget;

// A menu item on a Qt action. The check mark shown is always the one kept
// here: Qt's own toggling of checkable actions is undone, and an auto-check
// item flips its mark itself before its handler runs. Nothing is chosen
// while another window is shown modally over the item's window.
class QtMenuItem final : public MenuItem {
 public:
  QtMenuItem(QtWindow& window, const MenuItemDesign& design, QAction* action);
  bool Checked() const override { return checked_; }
  void SetChecked(bool on) override;
  bool Visible() const override { return visible_; }
  void SetVisible(bool on) override;

  const MenuItemDesign& Design() const { return design_; }
  QAction* Action() const { return action_; }
  // The item was chosen, with the mouse or by its shortcut.
  void Choose();

 private:
  void Render();

  QtWindow& window_;
  const MenuItemDesign& design_;
  QAction* action_;
  bool checked_;
  bool visible_;
};

class QtWindow final : public Window {
 public:
  // `owner` is the main window for every later window (they stay over it),
  // null for the main window itself.
  QtWindow(QtPlatform& platform, const WindowDesign& design, HandlerTable handlers, QWidget* owner);
  ~QtWindow() override;

  const WindowDesign& Design() const override { return design_; }
  int Left() const override;
  int Top() const override;
  int Width() const override;
  int Height() const override;
  void SetLeft(int v) override;
  void SetTop(int v) override;
  void SetWidth(int v) override;
  void SetHeight(int v) override;
  bool AlphaBlend() const override { return alphaBlend_; }
  void SetAlphaBlend(bool on) override;
  int AlphaBlendValue() const override { return alphaBlendValue_; }
  void SetAlphaBlendValue(int v) override;
  BorderStyle GetBorderStyle() const override { return border_; }
  void SetBorderStyle(BorderStyle s) override;
  bool Showing() const override;
  void ShowModal() override;
  void Close() override;
  Control* FindControl(std::string_view name) override;
  Timer* FindTimer(std::string_view name) override;
  MenuItem* FindMenuItem(std::string_view name) override;
  ChartSeries* FindSeries(std::string_view name) override;

  // The adapter's own parts, and what its tests look at.
  QMainWindow* Form() const;
  QWidget* ClientArea() const { return client_; }
  QMenuBar* MenuBar() const { return menuBar_; }  // null without a menu
  QWidget* ControlWidget(std::string_view name);
  QtMenuItem* Item(std::string_view name);
  bool Modal() const { return modal_; }
  // True once the window has been shown modally: handing the focus back
  // from such a window is no activation of the window that gets it.
  bool ShownModally() const { return shownModally_; }
  QtPlatform& Platform() const { return platform_; }

  // Shows the window at its place as a normal window and gives it the focus.
  void ShowNormal();
  void RunHandler(const std::string& handlerName);
  void HaltTimers();
  // From the Qt window: it became the active window; its close box.
  void Activated();
  void CloseBox();
  // From the Qt window: it has been shown (again).
  void Shown();

 private:
  Qt::WindowFlags Flags() const;
  QMargins Frame() const;
  void MoveOuter(int left, int top) { MoveOuter(left, top, Frame()); }
  void MoveOuter(int left, int top, const QMargins& frame);
  int MenuBarHeight() const;
  void ApplyOpacity();
  void Build();
  void BuildControls();
  void BuildMenu();

  QtPlatform& platform_;
  const WindowDesign& design_;
  WindowHandlers handlers_;
  QPointer<FormWidget> form_;
  QWidget* client_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  bool alphaBlend_;
  int alphaBlendValue_;
  BorderStyle border_;
  // The frame the window manager last gave the window with its title bar:
  // when the title bar comes back, the new frame is not known yet.
  QMargins titledFrame_;
  bool modal_ = false;
  bool shownModally_ = false;
  QEventLoop* modalLoop_ = nullptr;
  std::vector<std::unique_ptr<QtControl>> controls_;  // back to front
  std::map<std::string, QtControl*, std::less<>> controlsByName_;
  std::vector<std::unique_ptr<QtTimer>> timers_;
  std::vector<std::unique_ptr<QtMenuItem>> menu_;
};

}  // namespace zintar::qt
