/*
 * Multiplexes many interval timers onto one kernel timer, delivering each tick as a QTimerEvent to
 * the timer's target. Start, Stop and Remove change the entries and then call Program, which arms
 * the descriptor for the earliest due time. When it expires, the notifier runs Dispatch, which
 * sends the due ticks and programs the next wake-up. Handlers may re-enter all of this, so entries
 * are looked up again by id after each event.
 */
#include "platform/qt/qt_timer_source.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimerEvent>
#include <algorithm>
#include <ctime>

#if defined(__linux__)
#include <sys/timerfd.h>
#include <unistd.h>
#define ZINTAR_HAVE_TIMERFD 1
#endif

namespace zintar::qt {

std::int64_t TimerSource::NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

TimerSource::TimerSource() {
  entries_.reserve(32);
#ifdef ZINTAR_HAVE_TIMERFD
  fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd_ < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Dispatch(); });
#endif
}

TimerSource::~TimerSource() {
  // The notifier watches the descriptor, so it goes before the descriptor is closed.
  notifier_.reset();
#ifdef ZINTAR_HAVE_TIMERFD
  if (fd_ >= 0) close(fd_);
#endif
}

int TimerSource::Add(QObject* target) {
  Entry e;
  e.id = nextId_++;
  e.target = target;
  entries_.push_back(e);
  return e.id;
}

void TimerSource::Remove(int id) {
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  Program();
}

TimerSource::Entry* TimerSource::Find(int id) {
  for (Entry& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

void TimerSource::Start(int id, std::int64_t intervalNs, std::int64_t fromNs) {
  Entry* e = Find(id);
  if (!e) return;
  // At least 1 ns, so that adding the interval always moves the due time forward.
  e->interval = std::max<std::int64_t>(intervalNs, 1);
  e->due = fromNs + e->interval;
  e->sequence = ++sequence_;
  e->armed = true;
  Program();
}

void TimerSource::Stop(int id) {
  Entry* e = Find(id);
  if (!e || !e->armed) return;
  e->armed = false;
  Program();
}

void TimerSource::Dispatch() {
#ifdef ZINTAR_HAVE_TIMERFD
  std::uint64_t expirations = 0;
  if (read(fd_, &expirations, sizeof expirations) < 0) {
    // Nothing to read: woken by another pass of the loop.
  }
#endif
  // Otherwise Program could find the due time unchanged and leave the expired timer unarmed.
  programmed_ = 0;  // the kernel timer has expired or was never set
  const std::int64_t now = NowNs();
  const std::uint64_t pass = ++pass_;
  for (;;) {
    // The earliest timer due now that has not ticked in this pass and is
    // not inside its own handler.
    Entry* next = nullptr;
    for (Entry& e : entries_) {
      if (!e.armed || e.firing || e.pass == pass || e.due > now) continue;
      // Equal due times tick in the order the timers were last started.
      if (!next || e.due < next->due || (e.due == next->due && e.sequence < next->sequence)) next = &e;
    }
    if (!next) break;
    const int id = next->id;
    next->pass = pass;
    next->firing = true;
    const std::int64_t due = next->due;
    next->due += next->interval;
    // With interval 10, due 100 and now 135, one tick is sent and the next falls at 145, not 110.
    if (next->due <= now) next->due = now + next->interval;  // missed ticks are skipped, not piled up
    QObject* target = next->target;
    Program();  // a modal loop opened by the handler goes on ticking the others
    // A handler's nested Dispatch overwrites tickDue_, so the outer tick's value is restored
    // afterwards.
    const std::int64_t outer = tickDue_;
    tickDue_ = due;
    QTimerEvent tick(id);
    QCoreApplication::sendEvent(target, &tick);
    tickDue_ = outer;
    // The handler may have added or removed timers, which leaves `next` dangling.
    if (Entry* e = Find(id)) e->firing = false;
  }
  Program();
}

void TimerSource::Program() {
#ifdef ZINTAR_HAVE_TIMERFD
  if (fd_ < 0) return;
  std::int64_t due = 0;
  for (const Entry& e : entries_)
    if (e.armed && !e.firing && (due == 0 || e.due < due)) due = e.due;
  if (due == programmed_) return;
  programmed_ = due;
  itimerspec when{};
  if (due > 0) {
    when.it_value.tv_sec = static_cast<time_t>(due / 1'000'000'000);
    when.it_value.tv_nsec = static_cast<long>(due % 1'000'000'000);
  }
  // The time is absolute; a zero value, when no timer is waiting, disarms it.
  timerfd_settime(fd_, TFD_TIMER_ABSTIME, &when, nullptr);
#endif
}

}  // namespace zintar::qt
