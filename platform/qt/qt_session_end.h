#pragma once
// The end of the player's session while the game runs: a logout or
// shutdown (the system's TERM signal, or the desktop session manager's
// requests), the terminal closed (HUP) or its Ctrl+C (INT).
//
// - A signal the game was started with ignored stays ignored (`nohup
//   zintar`, a shell's background job and its Ctrl+C).
// - The session manager first asks the game to keep its data (Qt's
//   commit-data request; on Windows the end-of-session query): the
//   switches are saved at once, inside that request, and the game plays
//   on, since the user may still cancel the logout. Windows may end the
//   process soon after its end-of-session message, before the event loops
//   unwind, so the switches are saved already then.
// - The session's real end (the session manager's quit, or a signal above)
//   ends the game as "Выход" ends it, so that the main window's destroy
//   event saves the switches once more.

#include <QObject>
#include <functional>
#include <memory>

namespace zintar::qt {

// The system's signals that end a session (TERM, HUP and INT), turned
// into `ended` on the game's event loop. One per system, in a file of its
// own: qt_session_signals_posix.cpp where the system has them (Linux, a
// browser, any other), qt_session_signals_none.cpp on Windows, where the
// session's end comes through Qt's own requests alone.
class SessionSignals {
 public:
  virtual ~SessionSignals() = default;
  // Watches the signals while the object lives; null where the system has
  // none or they cannot be watched.
  static std::unique_ptr<SessionSignals> Watch(std::function<void()> ended);
};

class SessionEnd final : public QObject {
 public:
  // `save` and `end` run on the game's thread, from its event loop; `end`
  // at most once. While this object lives, the signals above no longer
  // kill the process at once; a second one does.
  SessionEnd(std::function<void()> save, std::function<void()> end);
  ~SessionEnd() override;
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

  // What the session manager's requests do: keep the data now, the game
  // going on; end the game.
  void CommitData();
  void Ended();

 protected:
  // The application's quit request, as the session manager sends it at the
  // real end of the session, ends the game as "Выход" does.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> save_;
  std::function<void()> end_;
  bool ended_ = false;
  std::unique_ptr<SessionSignals> signals_;
};

}  // namespace zintar::qt
