// A window timer of the real game, on the platform's timer source.

#include "platform/qt/timers/qt_timer.h"

#include <QTimerEvent>
#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_system.h"

namespace zintar::qt {

namespace {

// Receives the ticks of the timer source as timer events.
class TickReceiver final : public QObject {
 public:
  explicit TickReceiver(std::function<void()> onTick) : onTick_(std::move(onTick)) {}

 protected:
  void timerEvent(QTimerEvent*) override { onTick_(); }

 private:
  std::function<void()> onTick_;
};

}  // namespace

QtTimer::QtTimer(QtPlatform& platform, const TimerDesign& design, Handler handler)
    : TimerWrites(design.interval), platform_(platform), name_(design.name), handler_(std::move(handler)) {
  const QString name = QString::fromStdString(name_);
  if (platform_.Timers().Supported()) {
    receiver_ = std::make_unique<TickReceiver>([this] {
      system::NoteTick(name_, Interval(), platform_.Timers().TickDueNs());
      platform_.InvokeTick(handler_, platform_.Timers().TickDueNs());
    });
    receiver_->setObjectName(name);
    sourceId_ = platform_.Timers().Add(receiver_.get());
  } else {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setObjectName(name);
    QObject::connect(&timer_, &QTimer::timeout, [this] { platform_.Invoke(handler_); });
  }
  SetEnabled(design.enabled);
}

QtTimer::~QtTimer() {
  if (sourceId_) platform_.Timers().Remove(sourceId_);
}

void QtTimer::Halt() {
  halted_ = true;
  if (sourceId_)
    platform_.Timers().Stop(sourceId_);
  else
    timer_.stop();
}

void QtTimer::Rearm() {
  const bool run = Running() && !halted_;
  if (sourceId_) {
    if (run)
      platform_.Timers().Start(sourceId_, static_cast<std::int64_t>(Interval()) * 1'000'000,
                               platform_.EventTimeNs());  // a fresh period from now
    else
      platform_.Timers().Stop(sourceId_);
    return;
  }
  if (!run) {
    timer_.stop();
    return;
  }
  const auto ms = static_cast<int>(std::min<std::uint32_t>(Interval(), std::numeric_limits<int>::max()));
  timer_.start(ms);  // a fresh period from now
}

}  // namespace zintar::qt
