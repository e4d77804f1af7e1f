#pragma once
// The Qt adapter: every platform interface on Qt 6, for the real game.
// Windows are fixed-size Qt windows built from their designs; a modal
// window runs a nested event loop while every timer goes on; the registry
// is the system's own on Windows and a plain text file elsewhere
// (qt_registry.h); sounds go through the game's own one-voice player.
// A QApplication must exist before the platform is made, and
// PrepareToolkit() must run before the QApplication.

#include <QIcon>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/sound/qt_sound.h"
#include "platform/qt/timers/qt_timer_source.h"
#include "platform/qt/qt_window.h"

class QEventLoop;

namespace zintar::qt {

class SessionEnd;

// What the toolkit must be told before the application object exists. On
// X11 the frames go to the X server through its socket, not through shared
// memory: with shared memory, each repaint first waits until the X server
// has read the last frame, and a target's tick that falls due meanwhile
// waits with it. A target's frame is some tens of kilobytes. The player's own
// QT_XCB_NO_MITSHM setting, if any, stands. The windowing platform is the
// one SessionPlatform chooses. A build without X11 (Windows, a browser)
// tells the toolkit nothing: Qt's own platform is its only one there, and
// a Windows game under wine sees the Linux session's DISPLAY and
// WAYLAND_DISPLAY, which would have it ask for an X11 platform it lacks.
void PrepareToolkit();

// What the toolkit needs once the application object exists, before the
// platform is made: in a browser, a style without widget animations and
// the face that comes with the page (web/web_style.cpp); elsewhere nothing.
void PrepareApplication();

// The Qt platform plugin the game asks for on the player's session, or
// nothing to leave the choice to Qt. On a Wayland session that also serves
// X (XWayland) the game runs as an X client: a native Wayland client cannot
// place its windows, so the about window could not open at its offset from
// the main window nor the statistics window over it. The player's own
// QT_QPA_PLATFORM always stands; a session with Wayland alone gets Qt's
// default. `variable` gives an environment variable's value, empty when the
// variable is unset; an empty value counts as unset, as it does for Qt.
std::optional<std::string> SessionPlatform(const std::function<std::string(const char* name)>& variable);

struct QtOptions {
  // The settings file of the registry accessor where the system has no
  // registry; empty: "Kovamo soft/Zintar.ini" under the user's configuration
  // folder.
  QString settingsFile;
  // The folder whose sys/ and proc/ trees tell the processor's clock rate
  // on Linux.
  QString systemRoot = QStringLiteral("/");
  // The sound player's folder and whether it uses the audio device.
  SoundOptions sound;
  // Where error messages go; empty: a message box captioned with the title.
  std::function<void(const std::string&)> errorSink;
};

class QtPlatform final : public Platform, public Application, public Clock, public Pointer {
 public:
  explicit QtPlatform(QtOptions options = {});
  ~QtPlatform() override;

  // Platform
  Application& App() override { return *this; }
  const Clock& GetClock() const override { return *this; }
  const Pointer& GetPointer() const override { return *this; }
  SoundPlayer& Sound() override { return *sound_; }
  std::unique_ptr<Registry> CreateRegistry() override;

  // Application
  void SetTitle(std::string_view title) override { title_ = title; }
  std::string Title() const override { return title_; }
  Window& CreateWindow(const WindowDesign& design, HandlerTable handlers,
                       const std::function<void(Window&)>& bind) override;
  void Run() override;
  void DestroyWindows() override;
  void ShowError(std::string_view message) override;
  void OnSessionSave(Handler save) override { sessionSave_ = std::move(save); }

  // Clock
  double TimeOfDay() const override;
  std::int64_t UnixSeconds() const override;
  std::string TimeText(double timeOfDay) const override;

  // Pointer
  Point Position() const override;

  // The adapter's own parts, and what its tests look at.
  QtSoundPlayer& Player() { return *sound_; }
  // The game's icon: the first window design's that names one (the main
  // window's), shown on every window of the program and on its error box.
  const QIcon& Icon() const { return icon_; }
  // What the session's end does (its tests drive it as a session manager would).
  SessionEnd& Session() { return *sessionEnd_; }
  // The window timers' own source of ticks.
  TimerSource& Timers() { return timers_; }
  QtWindow* FindWindow(std::string_view name);
  QtWindow* Main() const { return windows_.empty() ? nullptr : windows_.front().get(); }
  bool IsMain(const QtWindow& w) const { return Main() == &w; }
  bool AnyModal() const { return !modalStack_.empty(); }
  // A window takes input unless another window is shown modally over it.
  bool TakesInput(const QtWindow& w) const { return modalStack_.empty() || modalStack_.back() == &w; }
  bool Ending() const { return ending_; }
  // Runs a handler as the event loop does: an error ends the handler and
  // is shown in an error box.
  void Invoke(const Handler& h);
  // Runs a timer's handler for its tick due at dueNs (monotonic clock).
  void InvokeTick(const Handler& h, std::int64_t dueNs);
  // The moment a timer period started now counts from: inside a tick's
  // handler the tick's due time, the game's own "now"; elsewhere the clock.
  std::int64_t EventTimeNs() const;
  void ModalStarted(QtWindow& w);
  // A modal window has closed: the focus goes back to the main window
  // without running its activation event.
  void ModalEnded(QtWindow& w);
  // A window became the active one. Its activation event runs when the
  // focus comes from no window of the program or from one that is not
  // shown modally, so the main window's runs once, at its first showing.
  void WindowActivated(QtWindow& w);
  // The main window has closed: every modal run and the event loop end.
  void EndRun();

 private:
  QtOptions options_;
  std::string title_;
  QIcon icon_;
  TimerSource timers_;
  std::unique_ptr<QtSoundPlayer> sound_;
  std::unique_ptr<SessionEnd> sessionEnd_;  // ends the game with the session
  Handler sessionSave_;
  std::vector<std::unique_ptr<QtWindow>> windows_;
  std::vector<QtWindow*> modalStack_;
  QtWindow* lastActive_ = nullptr;
  QEventLoop* mainLoop_ = nullptr;
  bool ending_ = false;
  bool destroyed_ = false;
  std::int64_t tickDue_ = 0;  // the tick whose handler runs; 0: none
};

}  // namespace zintar::qt
