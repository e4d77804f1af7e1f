#pragma once
// The virtual-time platform: every platform interface with a deterministic
// implementation. A virtual millisecond clock moves only when the next
// scripted command or timer tick is taken; timers fire in order of due time
// and arming order; clicks are routed by the main window's stacking order;
// a modal window is a nested dispatch of commands and ticks; the registry
// lives in memory and sounds are recorded rather than played.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim_registry.h"
#include "platform/sim/sim_window.h"
#include "platform/timer_rules.h"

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

class SimPlatform final : public Platform, public Application, public Clock, public Pointer, public SoundPlayer {
 public:
  SimPlatform(SimConfig config, std::vector<Command> commands, std::optional<std::int64_t> endAt);
  ~SimPlatform() override;

  // Platform
  Application& App() override { return *this; }
  const Clock& GetClock() const override { return *this; }
  const Pointer& GetPointer() const override { return *this; }
  SoundPlayer& Sound() override { return *this; }
  std::unique_ptr<Registry> CreateRegistry() override { return std::make_unique<SimRegistry>(registry_); }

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
  const std::optional<RegistryKey>& SettingsKey() const { return registry_.SettingsKey(); }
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
  SimRegistryStore registry_;
  bool destroyed_ = false;
};

}  // namespace zintar::sim
