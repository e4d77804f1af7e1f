#pragma once
// A window of the virtual-time platform, made from its design: its outer
// rectangle with the virtual platform's frame metrics, its controls in
// their stacking order (clicks go to the topmost visible one), its timers
// and its menu items.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim_controls.h"
#include "platform/sim/sim_timer.h"
#include "platform/window_rules.h"

namespace zintar::sim {

class SimPlatform;

// Frame metrics of the virtual platform.
constexpr int kFrameSide = 3;
constexpr int kFrameTop = 30;  // border and title bar

class SimMenuItem final : public MenuItem {
 public:
  explicit SimMenuItem(const MenuItemDesign& d) : design_(d), checked_(d.checked), visible_(d.visible) {}
  bool Checked() const override { return checked_; }
  void SetChecked(bool on) override { checked_ = on; }
  bool Visible() const override { return visible_; }
  void SetVisible(bool on) override { visible_ = on; }
  const MenuItemDesign& Design() const { return design_; }

 private:
  const MenuItemDesign& design_;
  bool checked_;
  bool visible_;
};

class SimWindow final : public Window {
 public:
  SimWindow(SimPlatform& p, const WindowDesign& d, HandlerTable handlers);
  ~SimWindow() override;

  const WindowDesign& Design() const override { return design_; }
  int Left() const override { return left_; }
  int Top() const override { return top_; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetLeft(int v) override { left_ = v; }
  void SetTop(int v) override { top_ = v; }
  void SetWidth(int v) override { width_ = v; }
  void SetHeight(int v) override { height_ = v; }
  bool AlphaBlend() const override { return alphaBlend_; }
  void SetAlphaBlend(bool on) override { alphaBlend_ = on; }
  int AlphaBlendValue() const override { return alphaBlendValue_; }
  void SetAlphaBlendValue(int v) override { alphaBlendValue_ = v; }
  BorderStyle GetBorderStyle() const override { return border_; }
  void SetBorderStyle(BorderStyle s) override { border_ = s; }
  bool Showing() const override { return showing_; }
  void ShowModal() override;
  void Close() override;
  Control* FindControl(std::string_view name) override;
  Timer* FindTimer(std::string_view name) override;
  MenuItem* FindMenuItem(std::string_view name) override;
  ChartSeries* FindSeries(std::string_view name) override;

  // The client area's size: the outer size less the frame and the menu bar.
  int ClientWidth() const;
  int ClientHeight() const;
  int MenuBarHeight() const;
  bool Modal() const { return modal_; }
  void SetShowing(bool on) { showing_ = on; }
  void SetModal(bool on) { modal_ = on; }

  // Routes a click at client point (x, y) to the topmost visible control
  // there, or to the window's own click event.
  void Click(int x, int y);
  // Chooses a menu item as a mouse would: nothing when it or a menu above
  // it is hidden.
  void ChooseMenuItem(std::string_view name);
  // Presses a shortcut: reaches its item whether or not it is shown.
  void PressShortCut(ShortCut key);
  void RunHandler(const std::string& handlerName);

  const std::vector<std::unique_ptr<SimTimer>>& Timers() const { return timers_; }
  const std::vector<std::unique_ptr<SimMenuItem>>& MenuItems() const { return menu_; }

 private:
  void Choose(SimMenuItem& item);

  SimPlatform& platform_;
  const WindowDesign& design_;
  WindowHandlers handlers_;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool alphaBlend_;
  int alphaBlendValue_;
  BorderStyle border_;
  bool showing_ = false;
  bool modal_ = false;
  std::vector<std::unique_ptr<Control>> controls_;  // back to front
  std::map<std::string, Control*, std::less<>> controlsByName_;
  std::vector<std::unique_ptr<SimTimer>> timers_;
  std::vector<std::unique_ptr<SimMenuItem>> menu_;
  std::map<std::string, std::unique_ptr<SimSeries>, std::less<>> series_;
};

}  // namespace zintar::sim
