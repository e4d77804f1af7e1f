#pragma once
// The virtual-time platform: every platform interface with a deterministic
// implementation. A virtual millisecond clock moves only when the next
// scripted command or timer tick is taken; timers fire in order of due time
// and arming order; clicks are routed by the main window's stacking order;
// a modal window is a nested dispatch of commands and ticks; the registry
// lives in memory and sounds are recorded rather than played.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/platform.h"
#include "platform/timer_rules.h"
#include "platform/window_rules.h"

namespace zintar::sim {

// One scripted player action at a virtual time. A Call is no player
// action: it runs a test's own code at that moment of the run, as one event
// of the loop, while every window exists; it runs behind a modal window too.
struct Command {
  // ClickWindow clicks at client point (x, y) of the window `name`; tests
  // build it to click the other windows, no script line makes one.
  enum class Kind { Click, ClickTarget, DoubleClick, Cursor, Menu, Key, Close, Quit, ClickWindow, Call };
  int line = 0;
  std::int64_t t = 0;
  Kind kind = Kind::Click;
  int x = 0;  // click point, cursor point, or the target number of ClickTarget
  int y = 0;
  std::string name;  // menu item name, or the window of ClickWindow
  ShortCut key = 0;
  std::function<void()> call;  // what a Call runs
};

// A registry value: a 32-bit integer, or text standing for a value of any
// other type.
using RegistryValue = std::variant<std::int32_t, std::string>;
using RegistryKey = std::map<std::string, RegistryValue, std::less<>>;

struct SimConfig {
  std::int64_t startMs = 12LL * 3600 * 1000;  // time of day at virtual 0, ms after midnight
  std::int64_t unixTime = 1700000000;         // calendar seconds at virtual 0
  std::optional<RegistryKey> settings;        // the settings key, or none
  bool settingsWritable = true;               // false: the key cannot be created
  std::optional<std::int32_t> cpuMHz;         // the processor key's ~MHz value
};

struct SoundRequest {
  std::int64_t t;
  std::string path;
  unsigned flags;
};

struct ModalEvent {
  std::int64_t t;
  std::string window;
  bool open;
};

class SimPlatform;
class SimWindow;

// A window timer on the virtual clock. When it ticks is the shared
// schedule's rule (timer_rules.h), counted in virtual milliseconds.
class SimTimer final : public TimerWrites {
 public:
  SimTimer(SimPlatform& p, const TimerDesign& d, Handler h);
  ~SimTimer() override;

  const std::string& Name() const { return name_; }

 private:
  void Rearm() override;

  SimPlatform& platform_;
  std::string name_;
  Handler handler_;
  int id_ = 0;  // in the platform's schedule
};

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

class SimSeries final : public ChartSeries {
 public:
  void Clear() override { points_.clear(); }
  void Add(double value, std::string_view label, Colour colour) override {
    points_.push_back({value, std::string(label), colour});
  }
  std::vector<SeriesPoint> Points() const override { return points_; }

 private:
  std::vector<SeriesPoint> points_;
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

class SimRegistry final : public Registry {
 public:
  explicit SimRegistry(SimPlatform& p) : platform_(p) {}
  void SetRootKey(RootKey root) override { root_ = root; }
  bool KeyExists(std::string_view path) override;
  bool OpenKey(std::string_view path, bool canCreate) override;
  bool ReadBool(std::string_view name) override;
  std::int32_t ReadInteger(std::string_view name) override;
  void WriteBool(std::string_view name, bool value) override;
  void CloseKey() override { current_.reset(); }

 private:
  std::string Resolve(std::string_view path) const;
  RegistryKey* Key(const std::string& path);
  const RegistryValue& Value(std::string_view name);

  SimPlatform& platform_;
  RootKey root_ = RootKey::CurrentUser;
  std::optional<std::string> current_;
};

class SimPlatform final : public Platform, public Application, public Clock, public Pointer, public SoundPlayer {
 public:
  SimPlatform(SimConfig config, std::vector<Command> commands, std::optional<std::int64_t> endAt);
  ~SimPlatform() override;

  // Platform
  Application& App() override { return *this; }
  const Clock& GetClock() const override { return *this; }
  const Pointer& GetPointer() const override { return *this; }
  SoundPlayer& Sound() override { return *this; }
  std::unique_ptr<Registry> CreateRegistry() override { return std::make_unique<SimRegistry>(*this); }

  // Application
  void SetTitle(std::string_view title) override { title_ = title; }
  std::string Title() const override { return title_; }
  Window& CreateWindow(const WindowDesign& design, HandlerTable handlers,
                       const std::function<void(Window&)>& bind) override;
  void Run() override;
  void DestroyWindows() override;
  void ShowError(std::string_view message) override { errors_.emplace_back(message); }

  // Clock
  double TimeOfDay() const override;
  std::int64_t UnixSeconds() const override;
  std::string TimeText(double timeOfDay) const override;

  // Pointer
  Point Position() const override { return pointer_; }

  // SoundPlayer
  void Play(std::string_view path, unsigned flags) override { sounds_.push_back({now_, std::string(path), flags}); }

  // The run's record.
  std::int64_t Now() const { return now_; }
  const std::vector<SoundRequest>& Sounds() const { return sounds_; }
  const std::vector<std::string>& Errors() const { return errors_; }
  const std::vector<ModalEvent>& ModalLog() const { return modalLog_; }
  // The settings key after the run, or none when it does not exist.
  const std::optional<RegistryKey>& SettingsKey() const { return hklm_settings_; }
  SimWindow* FindWindow(std::string_view name);
  // True once the program's windows have been destroyed at the end of the
  // run: their record can still be read, but no routine may act on them.
  bool WindowsDestroyed() const { return destroyed_; }

  // Used by the adapter's own parts.
  TimerSchedule& Schedule() { return schedule_; }
  void RunModal(SimWindow& w);
  void EndModal(SimWindow& w);
  void RequestEnd() { ending_ = true; }
  bool AnyModal() const { return !modalStack_.empty(); }
  bool IsMain(const SimWindow& w) const { return !windows_.empty() && windows_.front().get() == &w; }
  // Runs a handler as the event loop does: an error ends the handler and
  // is shown in an error box.
  void Invoke(const Handler& h);
  RegistryKey* RegistryKeyAt(RootKey root, const std::string& path, bool create);
  bool RegistryKeyExists(RootKey root, const std::string& path) const;

 private:
  // Takes the next command or tick, whichever is first; false when nothing
  // is left to take, or the run's end has come.
  bool Step();
  void Execute(const Command& c);
  SimWindow& Main() { return *windows_.front(); }

  SimConfig config_;
  std::vector<Command> commands_;
  std::size_t nextCommand_ = 0;
  std::optional<std::int64_t> endAt_;
  std::int64_t now_ = 0;
  bool ending_ = false;
  std::string title_;
  Point pointer_;
  std::vector<std::unique_ptr<SimWindow>> windows_;
  TimerSchedule schedule_;
  std::vector<SimWindow*> modalStack_;
  std::vector<SoundRequest> sounds_;
  std::vector<std::string> errors_;
  std::vector<ModalEvent> modalLog_;
  std::optional<RegistryKey> hklm_settings_;
  RegistryKey hklm_processor_;
  bool destroyed_ = false;
};

// Frame metrics of the virtual platform.
constexpr int kFrameSide = 3;
constexpr int kFrameTop = 30;  // border and title bar

}  // namespace zintar::sim
