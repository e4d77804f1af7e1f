// When the window timers tick: the schedule every adapter keeps.

#include "platform/timer_rules.h"

#include <utility>

namespace zintar {

int TimerSchedule::Add(std::function<void(std::int64_t due)> tick) {
  Entry e;
  e.id = nextId_++;
  e.tick = std::move(tick);
  entries_.push_back(std::move(e));
  return entries_.back().id;
}

void TimerSchedule::Remove(int id) {
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

TimerSchedule::Entry* TimerSchedule::Find(int id) {
  for (Entry& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

void TimerSchedule::Start(int id, std::int64_t interval, std::int64_t from) {
  Entry* e = Find(id);
  if (!e) return;
  e->interval = interval;
  e->due = from + interval;
  e->sequence = ++sequence_;
  e->armed = true;
}

void TimerSchedule::Stop(int id) {
  if (Entry* e = Find(id)) e->armed = false;
}

std::optional<TimerSchedule::Due> TimerSchedule::Next(std::int64_t until) const {
  const Entry* next = nullptr;
  for (const Entry& e : entries_) {
    if (!e.armed || e.firing || e.pass == pass_ || e.due > until) continue;
    if (!next || e.due < next->due || (e.due == next->due && e.sequence < next->sequence)) next = &e;
  }
  if (!next) return std::nullopt;
  return Due{next->id, next->due};
}

std::optional<std::int64_t> TimerSchedule::Earliest() const {
  std::optional<std::int64_t> due;
  for (const Entry& e : entries_)
    if (e.armed && !e.firing && (!due || e.due < *due)) due = e.due;
  return due;
}

void TimerSchedule::Tick(int id, std::int64_t now) {
  Entry* e = Find(id);
  if (!e || !e->armed) return;
  const std::int64_t due = e->due;
  e->due += e->interval;
  if (e->due <= now) e->due = now + e->interval;  // missed ticks are skipped, not piled up
  e->sequence = ++sequence_;
  e->pass = pass_;
  e->firing = true;
  // The entry may move or go while the tick runs: the tick is a copy.
  const auto tick = e->tick;
  if (tick) tick(due);
  if (Entry* after = Find(id)) after->firing = false;
}

}  // namespace zintar
