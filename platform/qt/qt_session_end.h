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

class QSocketNotifier;

namespace zintar::qt {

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
#ifndef _WIN32
  int fds_[2] = {-1, -1};  // the signal handler writes, the event loop reads
  std::unique_ptr<QSocketNotifier> notifier_;
#endif
};

}  // namespace zintar::qt
