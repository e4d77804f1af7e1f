// Timers on the Qt adapter: rewriting the current interval or enabling an
// enabled timer leaves the next tick where it was, a new interval restarts
// the period, ticks go on while a window is shown modally (also one opened
// from a tick), a period restarted in a tick counts from the tick's due
// time, and a held-up timer skips what it missed. Times are
// measured loosely: lower bounds where the rule promises a wait, and
// counts over spans several times the interval.

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "qt_fixture.h"

namespace zintar::qt::testing {
namespace {

// A window holding a timer "T" whose ticks are stamped (and which then runs
// onTick_, when set), a second timer "U" whose ticks are stamped too, and a
// second, empty window to show modally.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    platform_ = std::make_unique<QtPlatform>(TestOptions(dir_, errors_));
    main_.name = "Form1";
    main_.clientWidth = 100;
    main_.clientHeight = 80;
    main_.timers = {TimerDesign{"T", 200, false, "TTimer"}, TimerDesign{"U", 20, false, "UTimer"}};
    modal_.name = "Modal";
    modal_.clientWidth = 60;
    modal_.clientHeight = 40;
    HandlerTable h;
    h["TTimer"] = [this] {
      ticks_.push_back(clock_.elapsed());
      if (onTick_) onTick_();
    };
    h["UTimer"] = [this] { uTicks_.push_back(clock_.elapsed()); };
    window_ = &platform_->CreateWindow(main_, std::move(h), {});
    modalWindow_ = &platform_->CreateWindow(modal_, {}, {});
    timer_ = &window_->Get<Timer>("T");
    clock_.start();
  }
  void TearDown() override { platform_->DestroyWindows(); }

  // Runs `write` every 20 ms for `span` ms; gives the time of the last write.
  qint64 RewriteFor(int span, const std::function<void(int)>& write) {
    QTimer every;
    every.setTimerType(Qt::PreciseTimer);
    int n = 0;
    qint64 last = 0;
    QObject::connect(&every, &QTimer::timeout, [&] {
      write(n++);
      last = clock_.elapsed();
    });
    every.start(20);
    QTest::qWait(span);
    every.stop();
    return last;
  }

  QTemporaryDir dir_;
  std::vector<std::string> errors_;
  std::unique_ptr<QtPlatform> platform_;
  WindowDesign main_, modal_;
  Window* window_ = nullptr;
  Window* modalWindow_ = nullptr;
  Timer* timer_ = nullptr;
  QElapsedTimer clock_;
  std::vector<qint64> ticks_, uTicks_;
  std::function<void()> onTick_;
};

void BusyFor(int ms) {
  QElapsedTimer busy;
  busy.start();
  while (busy.elapsed() < ms) {
  }
}

TEST_F(TimerTest, RewritingTheSameIntervalOrEnablingAgainKeepsTheNextTick) {
  timer_->SetEnabled(true);
  RewriteFor(700, [&](int) {
    timer_->SetInterval(200);
    timer_->SetEnabled(true);
  });
  // Restarted every 20 ms, a 200 ms timer would never tick.
  EXPECT_GE(ticks_.size(), 2u);
}

TEST_F(TimerTest, ANewIntervalStartsAFullNewPeriod) {
  timer_->SetEnabled(true);
  const qint64 lastWrite = RewriteFor(600, [&](int n) { timer_->SetInterval(n % 2 ? 201 : 200); });
  EXPECT_TRUE(ticks_.empty()) << "first tick at " << ticks_.front() << " ms";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ticks_.empty(); }, 2000));
  EXPECT_GE(ticks_.front() - lastWrite, 190);
}

TEST_F(TimerTest, AStoppedTimerKeepsItsIntervalAndStartsAFreshPeriod) {
  timer_->SetInterval(150);
  QTest::qWait(400);
  EXPECT_TRUE(ticks_.empty());
  EXPECT_EQ(timer_->Interval(), 150u);
  const qint64 start = clock_.elapsed();
  timer_->SetEnabled(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ticks_.empty(); }, 2000));
  EXPECT_GE(ticks_.front() - start, 140);
  timer_->SetEnabled(false);
  const std::size_t n = ticks_.size();
  QTest::qWait(400);
  EXPECT_EQ(ticks_.size(), n);
}

TEST_F(TimerTest, AZeroIntervalNeverTicks) {
  timer_->SetInterval(0);
  timer_->SetEnabled(true);
  QTest::qWait(200);
  EXPECT_TRUE(ticks_.empty());
  timer_->SetInterval(30);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !ticks_.empty(); }, 2000));
}

TEST_F(TimerTest, TicksGoOnWhileAWindowIsShownModally) {
  timer_->SetInterval(20);
  timer_->SetEnabled(true);
  QTimer::singleShot(400, [&] { modalWindow_->Close(); });
  const qint64 start = clock_.elapsed();
  modalWindow_->ShowModal();  // returns when closed
  const qint64 end = clock_.elapsed();
  EXPECT_GE(end - start, 390);
  const auto during = std::count_if(ticks_.begin(), ticks_.end(), [&](qint64 t) { return t >= start && t <= end; });
  EXPECT_GE(during, 5);
  EXPECT_FALSE(modalWindow_->Showing());
}

// The game's last tick opens the statistics window modally from its
// handler: the other timers go on behind it, and the timer that opened it
// gets no tick of its own until its handler has returned.
TEST_F(TimerTest, AModalWindowOpenedFromATickLetsTheOtherTimersTick) {
  int depth = 0, reentered = 0;
  qint64 open = 0, closed = 0;
  onTick_ = [&] {
    if (++depth > 1) ++reentered;
    if (ticks_.size() == 1) {
      QTimer::singleShot(300, [&] { modalWindow_->Close(); });
      open = clock_.elapsed();
      modalWindow_->ShowModal();
      closed = clock_.elapsed();
    }
    --depth;
  };
  timer_->SetInterval(20);
  timer_->SetEnabled(true);
  window_->Get<Timer>("U").SetEnabled(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks_.size() >= 3; }, 3000));
  EXPECT_EQ(reentered, 0);
  EXPECT_GE(closed - open, 290);
  const auto during = std::count_if(uTicks_.begin(), uTicks_.end(), [&](qint64 t) { return t > open && t < closed; });
  EXPECT_GE(during, 5);
}

// A tick's handler that runs late and restarts its timer's period starts
// it from the tick's due time, so lateness does not push the schedule back.
TEST_F(TimerTest, APeriodRestartedInATickCountsFromTheTicksDueTime) {
  if (!platform_->Timers().Supported()) GTEST_SKIP() << "Qt's own timers count from the moment of the write";
  onTick_ = [&] {
    if (ticks_.size() == 1) {
      BusyFor(60);
      timer_->SetInterval(150);
    }
  };
  timer_->SetInterval(100);
  timer_->SetEnabled(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks_.size() >= 2; }, 3000));
  // Due 150 ms after the first tick, not 150 ms after the write 60 ms later.
  EXPECT_LT(ticks_[1] - ticks_[0], 185);
  EXPECT_GE(ticks_[1] - ticks_[0], 140);
}

// A timer held up past several periods ticks once for what it missed and
// then keeps its interval: the missed ticks do not come in a burst.
TEST_F(TimerTest, MissedTicksAreSkippedNotPiledUp) {
  onTick_ = [&] {
    if (ticks_.size() == 1) BusyFor(200);
  };
  timer_->SetInterval(20);
  timer_->SetEnabled(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks_.size() >= 5; }, 3000));
  for (std::size_t i = 2; i < 5; ++i) EXPECT_GE(ticks_[i] - ticks_[i - 1], 12) << i;
}

}  // namespace
}  // namespace zintar::qt::testing
