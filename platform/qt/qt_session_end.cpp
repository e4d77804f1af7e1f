// The session's end turned into the game's own end.

#include "platform/qt/qt_session_end.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace zintar::qt {

#ifndef _WIN32
namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};
// Where the handler writes: the live SessionEnd's socket, or -1.
std::atomic<int> signalFd{-1};
std::array<struct sigaction, kSignals.size()> previous{};

// Only what is safe in a signal handler: one byte down the socket. The
// handler resets itself, so a second signal ends the process as before.
extern "C" void OnSessionSignal(int sig) {
  const int fd = signalFd.load();
  if (fd < 0) return;
  const char byte = static_cast<char>(sig);
  const int saved = errno;
  [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);
  errno = saved;
}

}  // namespace
#endif

SessionEnd::SessionEnd(std::function<void()> save, std::function<void()> end)
    : save_(std::move(save)), end_(std::move(end)) {
  // A desktop session manager asks the game to keep its data, then, unless
  // the logout is cancelled, to quit.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QObject::connect(app, &QGuiApplication::commitDataRequest, this, [this] { CommitData(); });
    app->installEventFilter(this);
    // Windows ends the process soon after its end-of-session message, in
    // which Qt says the application is about to quit: the switches are
    // saved there and then, before any event loop unwinds.
    QObject::connect(app, &QCoreApplication::aboutToQuit, this, [this] {
      CommitData();
      Ended();
    });
  }
#ifndef _WIN32
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_) != 0) return;
  fcntl(fds_[0], F_SETFL, O_NONBLOCK);
  fcntl(fds_[1], F_SETFL, O_NONBLOCK);
  notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
    char buffer[16];
    while (read(fds_[0], buffer, sizeof buffer) > 0) {
    }
    Ended();
  });
  signalFd.store(fds_[1]);
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    // A signal the game was started with ignored stays ignored: `nohup
    // zintar` keeps the game when the terminal closes, and a shell's
    // background job takes no Ctrl+C.
    sigaction(kSignals[i], nullptr, &previous[i]);
    if (previous[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnSessionSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(kSignals[i], &action, nullptr);
  }
#endif
}

SessionEnd::~SessionEnd() {
  if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
#ifndef _WIN32
  if (fds_[0] < 0) return;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous[i], nullptr);
  signalFd.store(-1);
  notifier_.reset();
  close(fds_[0]);
  close(fds_[1]);
#endif
}

void SessionEnd::CommitData() {
  if (!ended_) save_();
}

void SessionEnd::Ended() {
  if (ended_) return;
  ended_ = true;
  end_();
}

bool SessionEnd::eventFilter(QObject* watched, QEvent* event) {
  if (watched != QCoreApplication::instance() || event->type() != QEvent::Quit) return false;
  Ended();
  return true;
}

}  // namespace zintar::qt
