// The timer rules, one table of cases run on both adapters: the real
// game's (Qt, offscreen, real time) and the simulator's (virtual time).
// Each case starts the timers of one window, reacts to their ticks and
// checks what the handlers saw; a case holds on both or the twins differ.
// On Qt the checks rest on the order of ticks, on their due times and on
// lower bounds where a rule promises a wait, never on how late a tick may
// come, so they hold on a loaded machine; a deadline only bounds a failure.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_platform.h"
#include "platform/sim/sim_platform.h"

namespace zintar::testing {
namespace {

// What a handler saw at one tick.
struct TickSeen {
  char timer;  // 'T', 'U' or 'V'
  int n;       // the timer's own count of ticks, from 1
  int depth;   // how many of its own handlers run, this one included
  bool modal;  // the window "M" was shown modally when it came
  double due;  // the tick's due time, ms on the adapter's clock
  double at;   // when the handler ran, ms on the same clock
};

// One adapter with a window of three timers, T, U and V (stopped, 100 ms),
// and a second window, M, to show modally.
class Rig {
 public:
  virtual ~Rig() = default;
  virtual Timer& Get(char name) = 0;
  virtual Window& Modal() = 0;
  virtual double NowMs() const = 0;
  // Inside a tick's handler: the tick's due time.
  virtual double TickDueMs() const = 0;
  // Runs `start` in the event loop, then the loop until `done` holds
  // (or a deadline passes).
  virtual void Run(const std::function<void()>& start, const std::function<bool()>& done) = 0;
  // Told after each tick's handler has returned.
  virtual void TickEnded(const std::function<bool()>& done) { (void)done; }
};

// The designs live as long as the windows made from them: the whole run.
const WindowDesign& MainDesign() {
  static const WindowDesign design = [] {
    WindowDesign d;
    d.name = "Form1";
    d.clientWidth = 100;
    d.clientHeight = 80;
    for (const char* t : {"T", "U", "V"}) d.timers.push_back(TimerDesign{t, 100, false, std::string(t) + "Timer"});
    return d;
  }();
  return design;
}

const WindowDesign& ModalDesign() {
  static const WindowDesign design = [] {
    WindowDesign d;
    d.name = "M";
    d.clientWidth = 60;
    d.clientHeight = 40;
    return d;
  }();
  return design;
}

HandlerTable TickHandlers(const std::function<void(char)>& tick) {
  HandlerTable h;
  for (char t : {'T', 'U', 'V'}) h[std::string(1, t) + "Timer"] = [tick, t] { tick(t); };
  return h;
}

class SimRig final : public Rig {
 public:
  explicit SimRig(const std::function<void(char)>& tick) : tick_(tick) {}
  Timer& Get(char name) override { return main_->Get<Timer>(std::string(1, name)); }
  Window& Modal() override { return *modal_; }
  double NowMs() const override { return static_cast<double>(platform_->Now()); }
  double TickDueMs() const override { return NowMs(); }
  void Run(const std::function<void()>& start, const std::function<bool()>& done) override {
    // The start at 0; a command far ahead keeps a modal window open until
    // the case closes it.
    std::vector<sim::Command> commands(2);
    commands[0].kind = commands[1].kind = sim::Command::Kind::Call;
    commands[0].call = start;
    commands[1].t = kEndMs;
    commands[1].call = [] {};
    platform_.emplace(sim::SimConfig{}, std::move(commands), kEndMs);
    main_ = &platform_->CreateWindow(MainDesign(), TickHandlers(tick_), nullptr);
    modal_ = &platform_->CreateWindow(ModalDesign(), {}, nullptr);
    if (!done()) platform_->Run();
  }
  void TickEnded(const std::function<bool()>& done) override {
    if (done()) platform_->RequestEnd();
  }

 private:
  static constexpr std::int64_t kEndMs = 60000;
  std::function<void(char)> tick_;
  std::optional<sim::SimPlatform> platform_;
  Window* main_ = nullptr;
  Window* modal_ = nullptr;
};

class QtRig final : public Rig {
 public:
  explicit QtRig(const std::function<void(char)>& tick) {
    qt::QtOptions o;
    o.settingsFile = dir_.filePath(QStringLiteral("settings.ini"));
    o.sound.audioDevice = false;
    o.sound.roots = {dir_.path()};
    o.errorSink = [](const std::string& m) { ADD_FAILURE() << "error box: " << m; };
    platform_ = std::make_unique<qt::QtPlatform>(o);
    main_ = &platform_->CreateWindow(MainDesign(), TickHandlers(tick), nullptr);
    modal_ = &platform_->CreateWindow(ModalDesign(), {}, nullptr);
  }
  ~QtRig() override { platform_->DestroyWindows(); }
  Timer& Get(char name) override { return main_->Get<Timer>(std::string(1, name)); }
  Window& Modal() override { return *modal_; }
  double NowMs() const override { return static_cast<double>(qt::TimerSource::NowNs()) / 1e6; }
  double TickDueMs() const override {
    if (!platform_->Timers().Supported()) return NowMs();
    return static_cast<double>(platform_->Timers().TickDueNs()) / 1e6;
  }
  void Run(const std::function<void()>& start, const std::function<bool()>& done) override {
    // Started from the event loop, as the game starts its timers.
    QTimer::singleShot(0, [start] { start(); });
    // A modal window the case fails to close closes at the deadline.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [this] {
      if (modal_->Showing()) modal_->Close();
    });
    deadline.start(kDeadlineMs);
    static_cast<void>(QTest::qWaitFor(done, kDeadlineMs + 1000));  // the case checks what came
    for (char t : {'T', 'U', 'V'}) Get(t).SetEnabled(false);
  }

 private:
  static constexpr int kDeadlineMs = 20000;
  QTemporaryDir dir_;
  std::unique_ptr<qt::QtPlatform> platform_;
  Window* main_ = nullptr;
  Window* modal_ = nullptr;
};

// What a case sees and keeps while it runs.
struct CaseRun {
  Rig* rig = nullptr;
  std::vector<TickSeen> ticks;
  std::map<char, int> count;
  double mark = -1;  // a moment the case notes (a write, a close)
  int noted = 0;     // a count the case notes

  int Count(char t) const {
    auto it = count.find(t);
    return it == count.end() ? 0 : it->second;
  }
  std::vector<TickSeen> Of(char t) const {
    std::vector<TickSeen> r;
    for (const TickSeen& s : ticks)
      if (s.timer == t) r.push_back(s);
    return r;
  }
};

struct TimerCase {
  const char* name;
  std::function<void(CaseRun&)> start;
  std::function<void(CaseRun&, const TickSeen&)> onTick;
  std::function<bool(const CaseRun&)> done;
  std::function<void(const CaseRun&)> check;
};

// Sets a timer's interval and enables it.
void Start(CaseRun& r, char timer, std::uint32_t interval) {
  r.rig->Get(timer).SetInterval(interval);
  r.rig->Get(timer).SetEnabled(true);
}

const std::vector<TimerCase>& Cases() {
  static const std::vector<TimerCase> cases = {
      {"AZeroIntervalNeverFires",
       [](CaseRun& r) {
         Start(r, 'T', 0);
         Start(r, 'U', 20);
       },
       [](CaseRun& r, const TickSeen& s) {
         if (s.timer == 'U' && s.n == 10) {
           r.mark = s.due;
           r.rig->Get('T').SetInterval(30);
         }
       },
       [](const CaseRun& r) { return r.Count('T') >= 1; },
       [](const CaseRun& r) {
         const auto t = r.Of('T');
         ASSERT_FALSE(t.empty()) << "T never ticked, even at 30 ms";
         EXPECT_GE(r.mark, 0) << "T ticked at a zero interval";
         EXPECT_GE(t.front().due, r.mark + 30) << "T ticked before a whole period of the new interval";
       }},
      {"TheCurrentIntervalWrittenAgainOrAnEnabledTimerEnabledAgainKeepsTheNextTick",
       [](CaseRun& r) {
         Start(r, 'T', 100);
         Start(r, 'U', 20);
       },
       [](CaseRun& r, const TickSeen& s) {
         if (s.timer != 'U') return;
         // Restarted by these writes, 20 ms apart, a 100 ms timer would never tick.
         Start(r, 'T', 100);
       },
       [](const CaseRun& r) { return r.Count('T') >= 2; },
       [](const CaseRun& r) { EXPECT_GE(r.Count('T'), 2) << "after " << r.Count('U') << " rewrites"; }},
      {"ANewIntervalStartsAFullNewPeriodFromTheWrite",
       [](CaseRun& r) {
         Start(r, 'T', 100);
         Start(r, 'U', 20);
       },
       [](CaseRun& r, const TickSeen& s) {
         if (s.timer != 'U' || s.n > 10) return;
         r.rig->Get('T').SetInterval(s.n % 2 ? 101 : 100);
         r.mark = s.due;  // a write in a tick counts from the tick's due time
       },
       [](const CaseRun& r) { return r.Count('T') >= 1; },
       [](const CaseRun& r) {
         const auto t = r.Of('T');
         ASSERT_FALSE(t.empty());
         EXPECT_GE(t.front().due, r.mark + 100) << "T ticked before a whole period after the last write";
       }},
      // The game's last tick opens the statistics window modally from its
      // handler. Its timer gets no tick while that handler runs, the other
      // timers tick behind the window, and once the handler returns the
      // timer ticks once for what it missed, then at its interval again.
      {"AHandlerThatShowsAWindowModallyGetsNoTickUntilItReturns",
       [](CaseRun& r) {
         Start(r, 'T', 10);
         Start(r, 'U', 20);
       },
       [](CaseRun& r, const TickSeen& s) {
         if (s.timer == 'T' && s.n == 1) {
           r.noted = r.Count('U');
           r.rig->Modal().ShowModal();  // returns when U's handler closes it
         } else if (s.timer == 'U' && s.modal && r.Count('U') >= r.noted + 5) {
           r.mark = r.rig->NowMs();
           r.rig->Modal().Close();
         }
       },
       [](const CaseRun& r) { return r.mark >= 0 && r.Count('T') >= 4; },
       [](const CaseRun& r) {
         const auto t = r.Of('T');
         int nested = 0, behind = 0;
         for (const TickSeen& s : t) {
           if (s.depth > 1) ++nested;
           if (s.modal) ++behind;
         }
         EXPECT_EQ(nested, 0) << "T's handler ran inside itself";
         EXPECT_EQ(behind, 0) << "T ticked while its own handler showed the window";
         int uBehind = 0;
         for (const TickSeen& s : r.Of('U')) uBehind += s.modal;
         EXPECT_GE(uBehind, 5) << "the window was closed by the deadline";
         ASSERT_GE(t.size(), 4u);
         // After the window closed: the first tick makes up for the missed
         // ones, and each later one comes a whole period after the one
         // before (less 1 ms for a clock read in whole steps).
         for (std::size_t k = 1; k < 4; ++k)
           EXPECT_GE(t[k].at - r.mark, 10.0 * static_cast<double>(k - 1) - 1) << "tick " << k << " after the close";
       }},
      // Two timers started at once, 20 and 40 ms: every 40 ms both are due
      // at the same moment, and the one armed last before it ticks last.
      // U was armed at its tick 40 ms before, T at its own, 20 ms later.
      {"TicksDueAtOnceComeInTheOrderTheirTimersWereArmed", [](CaseRun& r) { Start(r, 'V', 5); },
       [](CaseRun& r, const TickSeen& s) {
         if (s.timer != 'V') return;
         r.rig->Get('V').SetEnabled(false);
         Start(r, 'T', 20);
         Start(r, 'U', 40);
       },
       [](const CaseRun& r) { return r.Count('U') >= 8; },
       [](const CaseRun& r) {
         int together = 0;
         for (std::size_t i = 1; i < r.ticks.size(); ++i) {
           const TickSeen& a = r.ticks[i - 1];
           const TickSeen& b = r.ticks[i];
           if (a.timer == b.timer || a.due != b.due) continue;
           ++together;
           EXPECT_EQ(a.timer, 'U') << "at the ticks due at " << a.due << " ms";
         }
         EXPECT_GE(together, 1) << "T and U were never due at the same moment";
       }},
  };
  return cases;
}

enum class Adapter { Sim, Qt };

struct Param {
  Adapter adapter;
  std::size_t index;
};

class TimerRules : public ::testing::TestWithParam<Param> {};

TEST_P(TimerRules, HoldOnBothAdapters) {
  const TimerCase& c = Cases()[GetParam().index];
  CaseRun run;
  std::map<char, int> depth;
  std::unique_ptr<Rig> rig;
  const std::function<bool()> done = [&] { return c.done(run); };
  auto tick = [&](char t) {
    const TickSeen s{t, ++run.count[t], ++depth[t], run.rig->Modal().Showing(), run.rig->TickDueMs(), run.rig->NowMs()};
    run.ticks.push_back(s);
    c.onTick(run, s);
    --depth[t];
    run.rig->TickEnded(done);
  };
  if (GetParam().adapter == Adapter::Sim)
    rig = std::make_unique<SimRig>(tick);
  else
    rig = std::make_unique<QtRig>(tick);
  run.rig = rig.get();
  rig->Run([&] { c.start(run); }, done);
  EXPECT_TRUE(done()) << "the case did not come to its end";
  c.check(run);
}

std::vector<Param> AllParams() {
  std::vector<Param> p;
  for (Adapter a : {Adapter::Sim, Adapter::Qt})
    for (std::size_t i = 0; i < Cases().size(); ++i) p.push_back({a, i});
  return p;
}

INSTANTIATE_TEST_SUITE_P(Table, TimerRules, ::testing::ValuesIn(AllParams()),
                         [](const ::testing::TestParamInfo<Param>& param) {
                           return std::string(param.param.adapter == Adapter::Sim ? "Sim_" : "Qt_") +
                                  Cases()[param.param.index].name;
                         });

}  // namespace
}  // namespace zintar::testing
