#include "platform/qt/timers/qt_timer_source.h"

#include <QCoreApplication>
#include <QTimerEvent>
#include <algorithm>

namespace zintar::qt {

std::int64_t TimerSource::NowNs() { return TimerWake::NowNs(); }

TimerSource::TimerSource() {
  entries_.reserve(32);
  wake_ = TimerWake::Create([this] { Dispatch(); });
}

TimerSource::~TimerSource() = default;

const char* TimerSource::Kind() const { return wake_ ? wake_->Kind() : "Qt timers"; }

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
  programmed_ = 0;  // the kernel timer has expired or was never set
  const std::int64_t now = NowNs();
  const std::uint64_t pass = ++pass_;
  for (;;) {
    // The earliest timer due now that has not ticked in this pass and is
    // not inside its own handler.
    Entry* next = nullptr;
    for (Entry& e : entries_) {
      if (!e.armed || e.firing || e.pass == pass || e.due > now) continue;
      if (!next || e.due < next->due || (e.due == next->due && e.sequence < next->sequence)) next = &e;
    }
    if (!next) break;
    const int id = next->id;
    next->pass = pass;
    next->firing = true;
    const std::int64_t due = next->due;
    next->due += next->interval;
    if (next->due <= now) next->due = now + next->interval;  // missed ticks are skipped, not piled up
    QObject* target = next->target;
    Program();  // a modal loop opened by the handler goes on ticking the others
    const std::int64_t outer = tickDue_;
    tickDue_ = due;
    QTimerEvent tick(id);
    QCoreApplication::sendEvent(target, &tick);
    tickDue_ = outer;
    if (Entry* e = Find(id)) e->firing = false;
  }
  Program();
}

void TimerSource::Program() {
  if (!wake_) return;
  std::int64_t due = 0;
  for (const Entry& e : entries_)
    if (e.armed && !e.firing && (due == 0 || e.due < due)) due = e.due;
  if (due == programmed_) return;
  programmed_ = due;
  wake_->Arm(due);
}

}  // namespace zintar::qt
