#pragma once
// The end of the player's session while the game runs: a logout or
// shutdown (the system's TERM signal, or the desktop session manager's
// request), the terminal closed (HUP) or its Ctrl+C (INT). The game then
// ends as "Выход" ends it, so that the main window's destroy event saves
// the switches.

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace zintar::qt {

class SessionEnd {
 public:
  // `end` runs once, on the game's thread, from its event loop. While this
  // object lives, the signals above no longer kill the process at once; a
  // second one does.
  explicit SessionEnd(std::function<void()> end);
  ~SessionEnd();
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

 private:
  void Ended();

  std::function<void()> end_;
  bool ended_ = false;
  std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
#ifndef _WIN32
  int fds_[2] = {-1, -1};  // the signal handler writes, the event loop reads
  std::unique_ptr<QSocketNotifier> notifier_;
#endif
};

}  // namespace zintar::qt
