#pragma once
// The seam between the game and its toolkit. The game's code reaches
// windows, controls, timers, menu items, chart series, the registry, the
// clock, the pointer and the sound player only through these interfaces.
// Two adapters implement them: the Qt one (the real game) and the
// virtual-time one (tests, zintar-sim, benchmarks).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/design.h"
#include "platform/types.h"

namespace zintar {

// Any control on a window: its rectangle in the parent's client area and
// whether it is shown. A write takes effect at once. A hidden control is
// neither drawn nor clicked.
class Control {
 public:
  virtual ~Control() = default;
  virtual const std::string& Name() const = 0;
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetLeft(int v) = 0;
  virtual void SetTop(int v) = 0;
  virtual void SetWidth(int v) = 0;
  virtual void SetHeight(int v) = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool v) = 0;
};

// A control with one text: a label's or static text's caption (a label's
// width follows its text, growing to the right), an edit box's text.
class TextControl : public virtual Control {
 public:
  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;
};

// A multi-line text box.
class Memo : public virtual Control {
 public:
  virtual std::vector<std::string> Lines() const = 0;
  // The text becomes the memo's new last line.
  virtual void Append(std::string_view line) = 0;
};

// A bar over the range 0 to 100. Position keeps the value set; a value
// outside the range is shown at the nearer end.
class ProgressBar : public virtual Control {
 public:
  virtual int Position() const = 0;
  virtual void SetPosition(int v) = 0;
};

struct SeriesPoint {
  double value = 0;
  std::string label;
  Colour colour = 0;
  friend bool operator==(const SeriesPoint&, const SeriesPoint&) = default;
};

// One series of a chart. A line series places point n at horizontal
// position n; a horizontal bar series draws bar n of length value.
class ChartSeries {
 public:
  virtual ~ChartSeries() = default;
  virtual void Clear() = 0;
  virtual void Add(double value, std::string_view label, Colour colour) = 0;
  virtual std::vector<SeriesPoint> Points() const = 0;
};

// A window timer. Interval is in milliseconds. Writing a new interval to an
// enabled timer starts a full new period from that moment; writing the
// current value changes nothing. Enabling a disabled timer starts a fresh
// period; enabling an enabled one changes nothing. Ticks never overlap and
// go on while a window is shown modally.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual std::uint32_t Interval() const = 0;
  virtual void SetInterval(std::uint32_t ms) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool on) = 0;
};

// A menu item. Hidden top-level items take the menu bar away when all are
// hidden. Shortcuts choose an item even while it or its menu is hidden,
// but never while a window is shown modally. Choosing an auto-check item
// flips its check mark before its handler runs.
class MenuItem {
 public:
  virtual ~MenuItem() = default;
  virtual bool Checked() const = 0;
  virtual void SetChecked(bool on) = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool on) = 0;
};

// A window made from a design. Left, Top, Width and Height are the outer
// rectangle on the screen, frame, title bar and menu bar included.
class Window {
 public:
  virtual ~Window() = default;
  virtual const WindowDesign& Design() const = 0;
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetLeft(int v) = 0;
  virtual void SetTop(int v) = 0;
  virtual void SetWidth(int v) = 0;
  virtual void SetHeight(int v) = 0;
  virtual bool AlphaBlend() const = 0;
  virtual void SetAlphaBlend(bool on) = 0;
  virtual int AlphaBlendValue() const = 0;
  virtual void SetAlphaBlendValue(int v) = 0;
  // A change rebuilds the window in place, keeping its outer rectangle,
  // menu bar, contents and opacity.
  virtual BorderStyle GetBorderStyle() const = 0;
  virtual void SetBorderStyle(BorderStyle s) = 0;
  virtual bool Showing() const = 0;
  // Shows the window at its current place and runs a nested event loop
  // until it closes; the other windows take no input meanwhile, timers go
  // on. On a window that is already shown modally, returns at once.
  virtual void ShowModal() = 0;
  // On a modal window: ends its modal run and hides it. On the main
  // window: ends the program's event loop.
  virtual void Close() = 0;

  // Controls, timers, menu items and chart series by design name; null
  // when the design has none of that name and kind.
  virtual Control* FindControl(std::string_view name) = 0;
  virtual Timer* FindTimer(std::string_view name) = 0;
  virtual MenuItem* FindMenuItem(std::string_view name) = 0;
  virtual ChartSeries* FindSeries(std::string_view name) = 0;

  // Typed look-ups that raise when the design lacks the name: a
  // programming fault, found the first time the window is wired up.
  template <class T>
  T& Get(std::string_view name) {
    T* found = nullptr;
    if constexpr (std::is_same_v<T, Timer>) {
      found = FindTimer(name);
    } else if constexpr (std::is_same_v<T, MenuItem>) {
      found = FindMenuItem(name);
    } else if constexpr (std::is_same_v<T, ChartSeries>) {
      found = FindSeries(name);
    } else {
      found = dynamic_cast<T*>(FindControl(name));
    }
    if (!found) throw PlatformError("No such item in " + Design().name + ": " + std::string(name));
    return *found;
  }
};

// The application object: title, windows, event loop, error box.
class Application {
 public:
  virtual ~Application() = default;
  virtual void SetTitle(std::string_view title) = 0;
  virtual std::string Title() const = 0;
  // Creates a window from its design, hidden. `bind` runs as soon as the
  // window and every control exist, before the window's create event, so
  // that the program-wide reference points at it when that event runs.
  // The first window created is the main window.
  virtual Window& CreateWindow(const WindowDesign& design, HandlerTable handlers,
                               const std::function<void(Window&)>& bind) = 0;
  // Shows the main window at its design place, then delivers events until
  // the main window closes.
  virtual void Run() = 0;
  // Destroys every window in the reverse order of creation, running each
  // destroy event; the main window goes last.
  virtual void DestroyWindows() = 0;
  // A message box with an OK button, captioned with the title.
  virtual void ShowError(std::string_view message) = 0;
  // What must outlive the run if the user's session ends under it: the
  // platform runs `save` when the session asks the program to keep its
  // data, and the program plays on (the user may still cancel the logout).
  // Nothing where there is no session to end.
  virtual void OnSessionSave(Handler save) { (void)save; }
};

// The local clock.
class Clock {
 public:
  virtual ~Clock() = default;
  // The local time of day as a fraction of a day:
  // (h*3600000 + m*60000 + s*1000 + ms) / 86400000.
  virtual double TimeOfDay() const = 0;
  // Calendar time in whole seconds since 1970-01-01 00:00 UTC.
  virtual std::int64_t UnixSeconds() const = 0;
  // The time alone, in the long time format (hours, minutes, seconds).
  virtual std::string TimeText(double timeOfDay) const = 0;
};

// The pointer's place in screen pixels.
class Pointer {
 public:
  virtual ~Pointer() = default;
  virtual Point Position() const = 0;
};

// The system sound call: plays a WAV file named by a path relative to the
// working directory, in the background, one sound at a time. Without
// kSndNoStop a new sound cuts off the one playing; with it the request is
// dropped while another sound plays.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  virtual void Play(std::string_view path, unsigned flags) = 0;
};

enum class RootKey { CurrentUser, LocalMachine };

// The registry accessor. Failed reads and writes raise PlatformError with
// the messages "Failed to get data for '%s'", "Invalid data type for '%s'"
// and "Failed to set data for '%s'".
class Registry {
 public:
  virtual ~Registry() = default;
  virtual void SetRootKey(RootKey root) = 0;
  virtual bool KeyExists(std::string_view path) = 0;
  // A leading backslash starts the path at the root. On success the key
  // becomes the current key; on failure the previous one stays current.
  virtual bool OpenKey(std::string_view path, bool canCreate) = 0;
  virtual bool ReadBool(std::string_view name) = 0;
  virtual std::int32_t ReadInteger(std::string_view name) = 0;
  virtual void WriteBool(std::string_view name, bool value) = 0;
  virtual void CloseKey() = 0;
};

// Everything a program takes from its toolkit and system.
class Platform {
 public:
  virtual ~Platform() = default;
  virtual Application& App() = 0;
  virtual const Clock& GetClock() const = 0;
  virtual const Pointer& GetPointer() const = 0;
  virtual SoundPlayer& Sound() = 0;
  // A new accessor with root key HKEY_CURRENT_USER and full access.
  virtual std::unique_ptr<Registry> CreateRegistry() = 0;
};

}  // namespace zintar
