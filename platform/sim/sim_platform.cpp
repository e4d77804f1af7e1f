// The virtual-time platform: the clock, the run of commands and ticks,
// modal runs, error boxes and recorded sounds. Its windows, controls,
// timers and registry are in files of their own, as the Qt adapter's are.

#include "platform/sim/sim_platform.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/text.h"
#include "platform/window_rules.h"

namespace zintar::sim {

namespace {

constexpr std::int64_t kDayMs = 86400000;

}  // namespace

SimPlatform::SimPlatform(SimConfig config, std::vector<Command> commands, std::optional<std::int64_t> endAt)
    : config_(std::move(config)),
      commands_(std::move(commands)),
      endAt_(endAt),
      registry_(config_.settings, config_.settingsWritable, config_.cpuMHz) {}

// Clearing the windows here runs their destructors, which call UnregisterTimer, while the
// platform's other members still exist.
SimPlatform::~SimPlatform() { windows_.clear(); }

Window& SimPlatform::CreateWindow(const WindowDesign& design, HandlerTable handlers,
                                  const std::function<void(Window&)>& bind) {
  return AddWindow(windows_, std::make_unique<SimWindow>(*this, design, std::move(handlers)), bind);
}

SimWindow* SimPlatform::FindWindow(std::string_view name) {
  return FindNamed(windows_, name, [](const SimWindow& w) -> const std::string& { return DesignNameOf(w); });
}

void SimPlatform::Invoke(const Handler& h) { RunGuarded(h, *this); }

double SimPlatform::TimeOfDay() const {
  // The remainder wraps at midnight: a start of 86399000 plus 2000 ms elapsed gives 1000, one
  // second into the day.
  const std::int64_t tod = (config_.startMs + now_) % kDayMs;
  return static_cast<double>(tod) / static_cast<double>(kDayMs);
}

std::int64_t SimPlatform::UnixSeconds() const {
  // The start's fraction of a second is carried in, so that seconds change here at the same moment
  // as in TimeOfDay. If startMs ends in 700 and now_ is 400, 1100 / 1000 adds one second.
  const std::int64_t ms = config_.startMs % 1000 + now_;
  return config_.unixTime + ms / 1000;  // both non-negative: the division floors
}

std::string SimPlatform::TimeText(double timeOfDay) const {
  // Milliseconds are cut off, not rounded. 45296 seconds prints as 12:34:56.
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
  const std::int64_t tt = timer ? timer->due : std::numeric_limits<std::int64_t>::max();
  // Commands come before the ticks due at their time. A tick that fell due
  // while its own handler ran comes as soon as that handler has returned.
  const bool command = tc <= tt;
  const std::int64_t next = std::max(now_, std::min(tc, tt));
  if (endAt_ && next > *endAt_) {
    now_ = std::max(now_, *endAt_);
    ending_ = true;
    return false;
  }
  now_ = next;
  if (command) {
    Execute(commands_[nextCommand_++]);
  } else {
    schedule_.Tick(timer->id, now_);
  }
  return true;
}

void SimPlatform::Execute(const Command& c) {
  using K = Command::Kind;
  // Commands in this first switch work with a modal window open; the others go on to the check
  // below it.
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
      // Here x is a panel number, not a coordinate: 3 means "Panel3", clicked at its middle. With
      // Left 100 and Width 41 that is x = 120. Going through Click keeps the usual rules for
      // hidden and covering controls.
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

// Runs a nested event loop on the caller's stack, so timers and further commands are handled
// before ShowModal returns.
void SimPlatform::RunModal(SimWindow& w) {
  w.SetModal(true);
  w.SetShowing(true);
  modalStack_.push_back(&w);
  modalLog_.push_back({now_, w.Design().name, true});
  // Timers alone do not keep the window open: with no end time set, a repeating one would make
  // Step succeed forever.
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
  // Erased by value because the window need not be the topmost. If another modal loop runs above
  // it, its own loop returns only after that one.
  std::erase(modalStack_, &w);
  modalLog_.push_back({now_, w.Design().name, false});
}

void SimPlatform::Run() {
  if (windows_.empty()) return;
  SimWindow& main = Main();
  main.SetShowing(true);
  // Runs outside Step, before any command or timer. A modal window opened here already consumes
  // commands from the script.
  main.RunHandler(main.Design().onActivate);  // the first activation
  while (!ending_ && Step()) {
  }
  // Set also when the events simply ran out, so that a later Step does nothing and a later modal
  // window closes at once.
  ending_ = true;
}

void SimPlatform::DestroyWindows() {
  if (destroyed_) return;
  // Both flags are set before the windows are destroyed, so a repeated call returns at once and a
  // modal window opened meanwhile closes immediately.
  destroyed_ = true;
  ending_ = true;
  // The windows stay in memory after their destroy events, so that the
  // run's record can be read from them.
  DestroyInReverseOrder(windows_, [](SimWindow& w) { w.SetShowing(false); });
}

}  // namespace zintar::sim
