// The virtual-time platform: clock, timers, windows, clicks, modal runs,
// registry and recorded sounds.

#include "platform/sim/sim_platform.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/registry_path.h"
#include "platform/text.h"
#include "platform/window_rules.h"

namespace zintar::sim {

namespace {

constexpr std::int64_t kDayMs = 86400000;
constexpr std::string_view kSettingsPath = WithoutRoot(kSettingsKeyPath);
constexpr std::string_view kProcessorPath = WithoutRoot(kProcessorKeyPath);

// The width of a label's text on the virtual platform: 6 pixels a
// character, 3 for a blank, as "MS Sans Serif" 8 point sets digits.
int TextWidth(std::string_view s) {
  int w = 0;
  for (unsigned char ch : s) {
    if ((ch & 0xC0) == 0x80) continue;  // UTF-8 continuation byte
    w += ch == ' ' ? 3 : 6;
  }
  return w;
}

class SimControl : public virtual Control {
 public:
  explicit SimControl(const ControlDesign& d)
      : design_(d), left_(d.left), top_(d.top), width_(d.width), height_(d.height), visible_(d.visible) {}
  const std::string& Name() const override { return design_.name; }
  int Left() const override { return left_; }
  int Top() const override { return top_; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetLeft(int v) override { left_ = v; }
  void SetTop(int v) override { top_ = v; }
  void SetWidth(int v) override { width_ = v; }
  void SetHeight(int v) override { height_ = v; }
  bool Visible() const override { return visible_; }
  void SetVisible(bool v) override { visible_ = v; }
  const ControlDesign& Design() const { return design_; }

 private:
  const ControlDesign& design_;
  int left_, top_, width_, height_;
  bool visible_;
};

class SimText final : public SimControl, public TextControl {
 public:
  explicit SimText(const ControlDesign& d) : SimControl(d), text_(d.caption) {}
  std::string Text() const override { return text_; }
  void SetText(std::string_view text) override {
    text_ = text;
    if (WidthFollowsText(Design())) SetWidth(TextWidth(text_));
  }

 private:
  std::string text_;
};

class SimMemo final : public SimControl, public Memo {
 public:
  explicit SimMemo(const ControlDesign& d) : SimControl(d), lines_(d.lines) {}
  std::vector<std::string> Lines() const override { return lines_; }
  void Append(std::string_view line) override { lines_.emplace_back(line); }

 private:
  std::vector<std::string> lines_;
};

class SimBar final : public SimControl, public ProgressBar {
 public:
  explicit SimBar(const ControlDesign& d) : SimControl(d) {}
  int Position() const override { return position_; }
  void SetPosition(int v) override { position_ = v; }

 private:
  int position_ = 0;
};

class SimPlain final : public SimControl {
 public:
  using SimControl::SimControl;
};

std::unique_ptr<Control> MakeControl(const ControlDesign& d) {
  switch (d.kind) {
    case ControlKind::Label:
    case ControlKind::StaticText:
    case ControlKind::Panel:
    case ControlKind::Edit:
    case ControlKind::GroupBox:
    case ControlKind::TabSheet:
      return std::make_unique<SimText>(d);
    case ControlKind::Memo:
      return std::make_unique<SimMemo>(d);
    case ControlKind::ProgressBar:
      return std::make_unique<SimBar>(d);
    case ControlKind::Picture:
    case ControlKind::PageControl:
    case ControlKind::Chart:
      break;
  }
  return std::make_unique<SimPlain>(d);
}

}  // namespace

// ---------------------------------------------------------------- timers

SimTimer::SimTimer(SimPlatform& p, const TimerDesign& d, Handler h)
    : TimerWrites(d.interval), platform_(p), name_(d.name), handler_(std::move(h)) {
  id_ = platform_.Schedule().Add([this](std::int64_t) { platform_.Invoke(handler_); });
  if (d.enabled) SetEnabled(true);
}

SimTimer::~SimTimer() { platform_.Schedule().Remove(id_); }

// A running timer's period starts now; the clock passes over any other.
void SimTimer::Rearm() {
  if (Running())
    platform_.Schedule().Start(id_, Interval(), platform_.Now());
  else
    platform_.Schedule().Stop(id_);
}

// ---------------------------------------------------------------- windows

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

// ---------------------------------------------------------------- registry

std::string SimRegistry::Resolve(std::string_view path) const { return ResolveKeyPath(current_, path); }

bool SimRegistry::KeyExists(std::string_view path) { return platform_.RegistryKeyExists(root_, Resolve(path)); }

bool SimRegistry::OpenKey(std::string_view path, bool canCreate) {
  const std::string full = Resolve(path);
  if (!platform_.RegistryKeyAt(root_, full, canCreate)) return false;
  current_ = full;
  return true;
}

RegistryKey* SimRegistry::Key(const std::string& path) { return platform_.RegistryKeyAt(root_, path, false); }

const RegistryValue& SimRegistry::Value(std::string_view name) {
  const std::string msg = "Failed to get data for '" + std::string(name) + "'";
  if (!current_) throw PlatformError(msg);
  RegistryKey* key = Key(*current_);
  if (!key) throw PlatformError(msg);
  auto it = key->find(name);
  if (it == key->end()) throw PlatformError(msg);
  if (!std::holds_alternative<std::int32_t>(it->second))
    throw PlatformError("Invalid data type for '" + std::string(name) + "'");
  return it->second;
}

bool SimRegistry::ReadBool(std::string_view name) { return std::get<std::int32_t>(Value(name)) != 0; }

std::int32_t SimRegistry::ReadInteger(std::string_view name) { return std::get<std::int32_t>(Value(name)); }

void SimRegistry::WriteBool(std::string_view name, bool value) {
  RegistryKey* key = current_ ? Key(*current_) : nullptr;
  if (!key) throw PlatformError("Failed to set data for '" + std::string(name) + "'");
  (*key)[std::string(name)] = static_cast<std::int32_t>(value ? 1 : 0);
}

// ---------------------------------------------------------------- platform

SimPlatform::SimPlatform(SimConfig config, std::vector<Command> commands, std::optional<std::int64_t> endAt)
    : config_(std::move(config)), commands_(std::move(commands)), endAt_(endAt) {
  hklm_settings_ = config_.settings;
  if (config_.cpuMHz) hklm_processor_["~MHz"] = *config_.cpuMHz;
}

SimPlatform::~SimPlatform() { windows_.clear(); }

RegistryKey* SimPlatform::RegistryKeyAt(RootKey root, const std::string& path, bool create) {
  if (root != RootKey::LocalMachine) return nullptr;  // nothing of the game's lives elsewhere
  if (path == kProcessorPath) return &hklm_processor_;
  if (path == kSettingsPath) {
    if (!hklm_settings_ && create && config_.settingsWritable) hklm_settings_.emplace();
    return hklm_settings_ ? &*hklm_settings_ : nullptr;
  }
  return nullptr;
}

bool SimPlatform::RegistryKeyExists(RootKey root, const std::string& path) const {
  if (root != RootKey::LocalMachine) return false;
  if (path == kProcessorPath) return true;
  if (path == kSettingsPath) return hklm_settings_.has_value();
  return false;
}

Window& SimPlatform::CreateWindow(const WindowDesign& design, HandlerTable handlers,
                                  const std::function<void(Window&)>& bind) {
  return AddWindow(windows_, std::make_unique<SimWindow>(*this, design, std::move(handlers)), bind);
}

SimWindow* SimPlatform::FindWindow(std::string_view name) {
  return FindNamed(windows_, name, [](const SimWindow& w) -> const std::string& { return DesignNameOf(w); });
}

void SimPlatform::Invoke(const Handler& h) { RunGuarded(h, *this); }

double SimPlatform::TimeOfDay() const {
  const std::int64_t tod = (config_.startMs + now_) % kDayMs;
  return static_cast<double>(tod) / static_cast<double>(kDayMs);
}

std::int64_t SimPlatform::UnixSeconds() const {
  const std::int64_t ms = config_.startMs % 1000 + now_;
  return config_.unixTime + ms / 1000;  // both non-negative: the division floors
}

std::string SimPlatform::TimeText(double timeOfDay) const {
  const std::int32_t s = MillisecondOfDay(timeOfDay) / 1000;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                static_cast<int>(s % 60));
  return buf;
}

bool SimPlatform::Step() {
  if (ending_) return false;
  const bool haveCommand = nextCommand_ < commands_.size();
  schedule_.BeginPass();
  const auto timer = schedule_.Next();
  if (!haveCommand && !timer) return false;
  const std::int64_t tc = haveCommand ? commands_[nextCommand_].t : std::numeric_limits<std::int64_t>::max();
  // A tick that fell due while its own handler ran comes when it returns.
  const std::int64_t tt = timer ? std::max(timer->due, now_) : std::numeric_limits<std::int64_t>::max();
  const std::int64_t next = std::min(tc, tt);
  if (endAt_ && next > *endAt_) {
    now_ = std::max(now_, *endAt_);
    ending_ = true;
    return false;
  }
  now_ = next;
  if (tc <= tt) {
    Execute(commands_[nextCommand_++]);
  } else {
    schedule_.Tick(timer->id, now_);
  }
  return true;
}

void SimPlatform::Execute(const Command& c) {
  using K = Command::Kind;
  switch (c.kind) {
    case K::Cursor:
      pointer_ = {c.x, c.y};
      return;
    case K::Close:
      if (!modalStack_.empty()) modalStack_.back()->Close();
      return;
    case K::Quit:
      Main().Close();
      return;
    case K::ClickWindow: {
      // Only the topmost modal window takes clicks; with none, the main window.
      SimWindow* w = FindWindow(c.name);
      const bool takesInput = w && (AnyModal() ? modalStack_.back() == w : IsMain(*w));
      if (takesInput) w->Click(c.x, c.y);
      return;
    }
    case K::Call:
      if (c.call) c.call();
      return;
    default:
      break;
  }
  if (AnyModal()) return;  // the main window takes no input behind a modal window
  switch (c.kind) {
    case K::Click:
    case K::DoubleClick:
      Main().Click(c.x, c.y);
      return;
    case K::ClickTarget: {
      Control* p = Main().FindControl("Panel" + std::to_string(c.x));
      if (p) Main().Click(p->Left() + p->Width() / 2, p->Top() + p->Height() / 2);
      return;
    }
    case K::Menu:
      Main().ChooseMenuItem(c.name);
      return;
    case K::Key:
      Main().PressShortCut(c.key);
      return;
    default:
      return;
  }
}

void SimPlatform::RunModal(SimWindow& w) {
  w.SetModal(true);
  w.SetShowing(true);
  modalStack_.push_back(&w);
  modalLog_.push_back({now_, w.Design().name, true});
  while (w.Modal()) {
    // A modal window closes at once when the script has nothing left for
    // the player to do, and when the run is ending.
    if (ending_ || nextCommand_ >= commands_.size() || !Step()) {
      if (w.Modal()) EndModal(w);
    }
  }
}

void SimPlatform::EndModal(SimWindow& w) {
  w.SetModal(false);
  w.SetShowing(false);
  std::erase(modalStack_, &w);
  modalLog_.push_back({now_, w.Design().name, false});
}

void SimPlatform::Run() {
  if (windows_.empty()) return;
  SimWindow& main = Main();
  main.SetShowing(true);
  main.RunHandler(main.Design().onActivate);  // the first activation
  while (!ending_ && Step()) {
  }
  ending_ = true;
}

void SimPlatform::DestroyWindows() {
  if (destroyed_) return;
  destroyed_ = true;
  ending_ = true;
  // The windows stay in memory after their destroy events, so that the
  // run's record can be read from them.
  DestroyInReverseOrder(windows_, [](SimWindow& w) { w.SetShowing(false); });
}

}  // namespace zintar::sim
