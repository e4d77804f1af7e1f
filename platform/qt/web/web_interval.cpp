/*
 * Drives a callback from a browser interval that holds a raw pointer to the object, so destruction
 * has to clear the interval.
 */
#include "platform/qt/web/web_interval.h"

#include <emscripten/eventloop.h>

#include <utility>

namespace zintar::qt::web {

Interval::Interval(std::function<void()> onTick) : onTick_(std::move(onTick)) {}

Interval::~Interval() {
  *alive_ = false;
  stop();
}

void Interval::start(int ms) {
  stop();
  id_ = emscripten_set_interval(&Interval::Tick, ms, this);
}

void Interval::stop() {
  if (id_ != 0) emscripten_clear_interval(id_);
  id_ = 0;
}

void Interval::Tick(void* p) {
  auto* self = static_cast<Interval*>(p);
  if (self->firing_) return;
  self->firing_ = true;
  // This copy keeps the flag readable after onTick_ has destroyed the object.
  const std::shared_ptr<bool> alive = self->alive_;
  self->onTick_();
  if (*alive) self->firing_ = false;
}

}  // namespace zintar::qt::web
