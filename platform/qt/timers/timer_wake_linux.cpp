// The timer source's kernel timer on Linux: a timerfd on the monotonic
// clock, set to absolute due times, so that a tick is due to the
// nanosecond and no wait is rounded.

#include <sys/timerfd.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <ctime>

#include "platform/qt/timers/timer_wake.h"

namespace zintar::qt {

namespace {

class TimerFdWake final : public TimerWake {
 public:
  TimerFdWake(int fd, std::function<void()> onExpired)
      : fd_(fd), onExpired_(std::move(onExpired)), notifier_(fd, QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] { Expired(); });
  }
  ~TimerFdWake() override {
    notifier_.setEnabled(false);
    close(fd_);
  }

  void Arm(std::int64_t dueNs) override {
    itimerspec when{};
    if (dueNs > 0) {
      when.it_value.tv_sec = static_cast<time_t>(dueNs / 1'000'000'000);
      when.it_value.tv_nsec = static_cast<long>(dueNs % 1'000'000'000);
    }
    timerfd_settime(fd_, TFD_TIMER_ABSTIME, &when, nullptr);
  }
  const char* Kind() const override { return "timerfd"; }

 private:
  void Expired() {
    std::uint64_t expirations = 0;
    if (read(fd_, &expirations, sizeof expirations) < 0) {
      // Nothing to read: woken by another pass of the loop.
    }
    onExpired_();
  }

  int fd_;
  std::function<void()> onExpired_;
  QSocketNotifier notifier_;
};

}  // namespace

std::unique_ptr<TimerWake> TimerWake::Create(std::function<void()> onExpired) {
  const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<TimerFdWake>(fd, std::move(onExpired));
}

std::int64_t TimerWake::NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace zintar::qt
