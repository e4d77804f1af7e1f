// Timers on the Qt adapter: rewriting the current interval or enabling an
// enabled timer leaves the next tick where it was, a new interval restarts
// the period, ticks go on while a window is shown modally (also one opened
// from a tick), a period restarted in a tick counts from the tick's due
// time, and a held-up timer skips what it missed. The checks hold on a
// loaded machine: they rest on the order of writes and ticks, on counts of
// ticks, and on lower bounds where the rule promises a wait; no check
// bounds how late a tick may come (the timing bench measures that). Waits
// for a tick have deadlines that only bound a failure.

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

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
      dues_.push_back(platform_->Timers().TickDueNs());
      if (onTick_) onTick_();
      if (whileModal_) whileModal_();
    };
    h["UTimer"] = [this] {
      uTicks_.push_back(clock_.elapsed());
      if (whileModal_) whileModal_();
    };
    window_ = &platform_->CreateWindow(main_, std::move(h), {});
    modalWindow_ = &platform_->CreateWindow(modal_, {}, {});
    timer_ = &window_->Get<Timer>("T");
    clock_.start();
  }
  void TearDown() override { platform_->DestroyWindows(); }

  // Runs `write` every 20 ms until `done` holds (at most kDeadlineMs);
  // records the time of each write in writes_.
  void RewriteUntil(const std::function<bool()>& done, const std::function<void(int)>& write) {
    QTimer every;
    every.setTimerType(Qt::PreciseTimer);
    int n = 0;
    QObject::connect(&every, &QTimer::timeout, [&] {
      write(n++);
      writes_.push_back(clock_.elapsed());
    });
    every.start(20);
    static_cast<void>(QTest::qWaitFor(done, kDeadlineMs));  // the caller checks what came
    every.stop();
  }

  // How long after the latest write before it a tick came; -1 when no write came before it.
  qint64 SinceLatestWrite(qint64 tick) const {
    const auto after = std::upper_bound(writes_.begin(), writes_.end(), tick);
    return after == writes_.begin() ? -1 : tick - *std::prev(after);
  }

  // Shows the modal window until `enough` holds, checked at every tick of
  // either timer; the deadline closes it otherwise. Gives the clock's
  // readings at its opening and closing.
  std::pair<qint64, qint64> ShowModalUntil(const std::function<bool()>& enough) {
    whileModal_ = [this, enough] {
      if (modalWindow_->Showing() && enough()) modalWindow_->Close();
    };
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [this] { modalWindow_->Close(); });
    deadline.start(kDeadlineMs);
    const qint64 open = clock_.elapsed();
    modalWindow_->ShowModal();  // returns when closed
    whileModal_ = nullptr;
    return {open, clock_.elapsed()};
  }

  static constexpr int kDeadlineMs = 20000;

  QTemporaryDir dir_;
  std::vector<std::string> errors_;
  std::unique_ptr<QtPlatform> platform_;
  WindowDesign main_, modal_;
  Window* window_ = nullptr;
  Window* modalWindow_ = nullptr;
  Timer* timer_ = nullptr;
  QElapsedTimer clock_;
  std::vector<qint64> ticks_, uTicks_, writes_;
  std::vector<std::int64_t> dues_;  // each tick's due time on the game's timer source, in ns
  std::function<void()> onTick_;
  std::function<void()> whileModal_;  // runs after every tick while ShowModalUntil shows the modal window
};

void BusyFor(int ms) {
  QElapsedTimer busy;
  busy.start();
  while (busy.elapsed() < ms) {
  }
}

TEST_F(TimerTest, RewritingTheSameIntervalOrEnablingAgainKeepsTheNextTick) {
  timer_->SetEnabled(true);
  // Restarted by every write, a 200 ms timer would tick only where the
  // writes, 20 ms apart, paused for 200 ms; kept, it ticks between them.
  const auto tickBetweenWrites = [&] {
    return std::any_of(ticks_.begin(), ticks_.end(), [&](qint64 t) {
      const qint64 since = SinceLatestWrite(t);
      return since >= 0 && since < 150;
    });
  };
  RewriteUntil(tickBetweenWrites, [&](int) {
    timer_->SetInterval(200);
    timer_->SetEnabled(true);
  });
  EXPECT_TRUE(tickBetweenWrites()) << ticks_.size() << " ticks, each 150 ms or more after a write";
}

TEST_F(TimerTest, ANewIntervalStartsAFullNewPeriod) {
  timer_->SetEnabled(true);
  writes_.push_back(clock_.elapsed());  // the first period starts here
  RewriteUntil([&] { return writes_.size() > 30; }, [&](int n) { timer_->SetInterval(n % 2 ? 201 : 200); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ticks_.empty() && ticks_.back() > writes_.back(); }, kDeadlineMs));
  // However late the writes came, no tick came sooner than a whole period after the write before it.
  for (qint64 t : ticks_) EXPECT_GE(SinceLatestWrite(t), 190) << "tick at " << t << " ms";
}

TEST_F(TimerTest, AStoppedTimerKeepsItsIntervalAndStartsAFreshPeriod) {
  timer_->SetInterval(150);
  QTest::qWait(400);
  EXPECT_TRUE(ticks_.empty());
  EXPECT_EQ(timer_->Interval(), 150u);
  const qint64 start = clock_.elapsed();
  timer_->SetEnabled(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ticks_.empty(); }, kDeadlineMs));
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
  EXPECT_TRUE(QTest::qWaitFor([&] { return !ticks_.empty(); }, kDeadlineMs));
}

TEST_F(TimerTest, TicksGoOnWhileAWindowIsShownModally) {
  timer_->SetInterval(20);
  timer_->SetEnabled(true);
  const std::size_t before = ticks_.size();
  const auto [open, closed] = ShowModalUntil([&] { return ticks_.size() >= before + 5; });
  const auto during = std::count_if(ticks_.begin(), ticks_.end(), [&](qint64 t) { return t >= open && t <= closed; });
  EXPECT_GE(during, 5) << "the modal window was closed by the deadline";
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
      const std::size_t before = uTicks_.size();
      std::tie(open, closed) = ShowModalUntil([&, before] { return uTicks_.size() >= before + 5; });
    }
    --depth;
  };
  timer_->SetInterval(20);
  timer_->SetEnabled(true);
  window_->Get<Timer>("U").SetEnabled(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks_.size() >= 3; }, kDeadlineMs));
  EXPECT_EQ(reentered, 0);
  const auto during = std::count_if(uTicks_.begin(), uTicks_.end(), [&](qint64 t) { return t >= open && t <= closed; });
  EXPECT_GE(during, 5) << "the modal window was closed by the deadline";
}

// A tick's handler that runs late and restarts its timer's period starts
// it from the tick's due time, so lateness does not push the schedule back.
// Checked on the due times the timer source keeps; how close the ticks come
// to them is the timing bench's measure.
TEST_F(TimerTest, APeriodRestartedInATickCountsFromTheTicksDueTime) {
  if (!platform_->Timers().Supported()) GTEST_SKIP() << "Qt's own timers count from the moment of the write";
  std::vector<std::int64_t> arrived;
  onTick_ = [&] {
    arrived.push_back(TimerSource::NowNs());
    if (ticks_.size() == 1) {
      BusyFor(60);
      timer_->SetInterval(150);
    }
  };
  timer_->SetInterval(100);
  timer_->SetEnabled(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks_.size() >= 2; }, kDeadlineMs));
  // Due 150 ms after the first tick was due, not 150 ms after the write 60 ms later ...
  EXPECT_EQ(dues_[1] - dues_[0], 150'000'000);
  // ... and not run before it was due.
  EXPECT_GE(arrived[1], dues_[1]);
}

// A timer held up past several periods ticks once for what it missed and
// then keeps its interval: the missed ticks do not come in a burst.
TEST_F(TimerTest, MissedTicksAreSkippedNotPiledUp) {
  qint64 heldUntil = 0;
  onTick_ = [&] {
    if (ticks_.size() == 1) {
      BusyFor(200);
      heldUntil = clock_.elapsed();
    }
  };
  timer_->SetInterval(20);
  timer_->SetEnabled(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks_.size() >= 7; }, kDeadlineMs));
  // The tick after the hold makes up for it; from then on each tick is at
  // least a whole period after the one before was due (less 1 ms for the
  // clock's rounding), however late it comes.
  for (std::size_t i = 2; i < 7; ++i)
    EXPECT_GE(ticks_[i] - heldUntil, 20 * static_cast<qint64>(i - 1) - 1) << "tick " << i;
}

}  // namespace
}  // namespace zintar::qt::testing
