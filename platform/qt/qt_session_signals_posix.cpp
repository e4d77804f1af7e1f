// The signals that end a session where the system has them: TERM (logout,
// shutdown), HUP (the terminal closed) and INT (its Ctrl+C), each handed
// from its handler to the event loop through a socket (qt_session_end.h).

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <memory>
#include <utility>

#include "platform/qt/qt_session_end.h"

namespace zintar::qt {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};
// Where the handler writes: the live watch's socket, or -1.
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

class PosixSessionSignals final : public SessionSignals {
 public:
  PosixSessionSignals(const int fds[2], std::function<void()> ended)
      : fds_{fds[0], fds[1]},
        ended_(std::move(ended)),
        notifier_(std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read)) {
    fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    fcntl(fds_[1], F_SETFL, O_NONBLOCK);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
      char buffer[16];
      while (read(fds_[0], buffer, sizeof buffer) > 0) {
      }
      ended_();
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
  }

  ~PosixSessionSignals() override {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous[i], nullptr);
    signalFd.store(-1);
    notifier_.reset();
    close(fds_[0]);
    close(fds_[1]);
  }

 private:
  int fds_[2];  // the signal handler writes, the event loop reads
  std::function<void()> ended_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

std::unique_ptr<SessionSignals> SessionSignals::Watch(std::function<void()> ended) {
  int fds[2] = {-1, -1};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return nullptr;
  return std::make_unique<PosixSessionSignals>(fds, std::move(ended));
}

}  // namespace zintar::qt
