// A window of the virtual-time platform: its frame and client area, click
// routing by the stacking order, its menu and its modal run.

#include "platform/sim/sim_window.h"

#include <utility>

#include "platform/sim/sim_platform.h"

namespace zintar::sim {

SimWindow::SimWindow(SimPlatform& p, const WindowDesign& d, HandlerTable handlers)
    : platform_(p),
      design_(d),
      handlers_(d, std::move(handlers)),
      alphaBlend_(d.alphaBlend),
      alphaBlendValue_(d.alphaBlendValue),
      border_(d.borderStyle) {
  for (const auto& c : d.controls) {
    controls_.push_back(MakeControl(c));
    controlsByName_[c.name] = controls_.back().get();
    for (const auto& s : c.chart.series) series_[s.name] = std::make_unique<SimSeries>();
  }
  for (const auto& t : d.timers) timers_.push_back(std::make_unique<SimTimer>(p, t, handlers_.Get(t.onTimer)));
  for (const auto& m : d.menu) menu_.push_back(std::make_unique<SimMenuItem>(m));
  left_ = d.left.value_or(0);
  top_ = d.top.value_or(0);
  const bool framed = border_ == BorderStyle::Single;
  width_ = d.clientWidth + (framed ? 2 * kFrameSide : 0);
  height_ = d.clientHeight + (framed ? kFrameTop + kFrameSide : 0) + MenuBarHeight();
}

SimWindow::~SimWindow() = default;

int SimWindow::MenuBarHeight() const { return MenuBarShown(menu_) ? kMenuBarHeight : 0; }

int SimWindow::ClientWidth() const { return width_ - (border_ == BorderStyle::Single ? 2 * kFrameSide : 0); }

int SimWindow::ClientHeight() const {
  return height_ - (border_ == BorderStyle::Single ? kFrameTop + kFrameSide : 0) - MenuBarHeight();
}

void SimWindow::ShowModal() {
  if (modal_) return;
  platform_.RunModal(*this);
}

void SimWindow::Close() {
  if (modal_) {
    platform_.EndModal(*this);
  } else if (platform_.IsMain(*this)) {
    showing_ = false;
    platform_.RequestEnd();  // the main window's close ends the event loop
  } else {
    showing_ = false;
  }
}

Control* SimWindow::FindControl(std::string_view name) {
  auto it = controlsByName_.find(name);
  return it == controlsByName_.end() ? nullptr : it->second;
}

Timer* SimWindow::FindTimer(std::string_view name) {
  return FindNamed(timers_, name, [](const SimTimer& t) -> const std::string& { return t.Name(); });
}

MenuItem* SimWindow::FindMenuItem(std::string_view name) {
  return FindNamed(menu_, name, [](const SimMenuItem& m) -> const std::string& { return DesignNameOf(m); });
}

ChartSeries* SimWindow::FindSeries(std::string_view name) {
  auto it = series_.find(name);
  return it == series_.end() ? nullptr : it->second.get();
}

void SimWindow::RunHandler(const std::string& handlerName) { handlers_.Run(handlerName, platform_); }

void SimWindow::Click(int x, int y) {
  if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) return;
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    Control& c = **it;
    const auto& d = dynamic_cast<SimControl&>(c).Design();
    if (!d.parent.empty() || !c.Visible()) continue;
    if (x >= c.Left() && x < c.Left() + c.Width() && y >= c.Top() && y < c.Top() + c.Height()) {
      RunHandler(d.onClick);  // a control without a click event swallows the click
      return;
    }
  }
  RunHandler(design_.onClick);
}

void SimWindow::Choose(SimMenuItem& item) {
  if (item.Design().autoCheck) item.SetChecked(!item.Checked());
  RunHandler(item.Design().onClick);
}

void SimWindow::ChooseMenuItem(std::string_view name) {
  for (const MenuItemDesign* d = design_.FindMenuItem(name); d; d = design_.FindMenuItem(d->parent)) {
    if (!FindMenuItem(d->name)->Visible()) return;
    if (d->parent.empty()) break;
  }
  if (auto* item = static_cast<SimMenuItem*>(FindMenuItem(name))) Choose(*item);
}

void SimWindow::PressShortCut(ShortCut key) {
  if (key == 0) return;
  for (auto& m : menu_) {
    if (m->Design().shortCut == key) {
      Choose(*m);
      return;
    }
  }
}

}  // namespace zintar::sim
