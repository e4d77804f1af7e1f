#include "platform/qt/timers/qt_timer_source.h"

#include <QCoreApplication>
#include <QTimerEvent>
#include <utility>

namespace zintar::qt {

std::int64_t TimerSource::NowNs() { return TimerWake::NowNs(); }

TimerSource::TimerSource() { wake_ = TimerWake::Create([this] { Dispatch(); }); }

TimerSource::~TimerSource() = default;

const char* TimerSource::Kind() const { return wake_ ? wake_->Kind() : "Qt timers"; }

int TimerSource::Add(QObject* target) {
  return schedule_.Add([this, target](std::int64_t due) {
    Program();  // a modal loop opened by the handler goes on ticking the others
    const std::int64_t outer = std::exchange(tickDue_, due);
    QTimerEvent tick(0);  // no Qt timer's number: the receiver reads none
    QCoreApplication::sendEvent(target, &tick);
    tickDue_ = outer;
  });
}

void TimerSource::Remove(int id) {
  schedule_.Remove(id);
  Program();
}

void TimerSource::Start(int id, std::int64_t intervalNs, std::int64_t fromNs) {
  schedule_.Start(id, intervalNs, fromNs);
  Program();
}

void TimerSource::Stop(int id) {
  schedule_.Stop(id);
  Program();
}

void TimerSource::Dispatch() {
  programmed_ = 0;  // the kernel timer has expired or was never set
  const std::int64_t now = NowNs();
  schedule_.BeginPass();
  while (const auto next = schedule_.Next(now)) schedule_.Tick(next->id, now);
  Program();
}

void TimerSource::Program() {
  if (!wake_) return;
  const std::int64_t due = schedule_.Earliest().value_or(0);
  if (due == programmed_) return;
  programmed_ = due;
  wake_->Arm(due);
}

}  // namespace zintar::qt
