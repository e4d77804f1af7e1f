// One game of the real program on the Qt adapter, from the start click to
// the statistics window: the real time of every tick of the eight cycle
// timers, the game's wall time, CPU time, memory, first frame, idle
// wake-ups, allocations and the click-to-sound latency, beside the floor
// and the same script in virtual time.

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/timing/bench_common.h"
#include "bench/timing/bench_system.h"
#include "bench/timing/sound_latency.h"
#include "engine/game.h"
#include "platform/qt/sound/qt_sound_files.h"
#include "tools/sim/sim_runner.h"
#ifdef ZINTAR_BENCH_LINUX
#include "bench/timing/alloc_count.h"
#include "tests/audio/monitor_recorder.h"
#endif

namespace zintar::bench {
namespace {

// The virtual time from the start click to the statistics window, for the
// same script on the virtual-time platform.
std::pair<double, int> VirtualGame(const std::string& script) {
  const auto doc = sim::RunScriptText(script);
  for (const auto& m : doc["modal"])
    if (m[1] == "FStatistic" && m[2] == "open") return {m[0].get<double>() - 500, doc["state"]["Score"].get<int>()};
  return {-1, doc["state"]["Score"].get<int>()};
}

// What the game bench does beside the game at its two ends: just before
// the start click, and once the statistics window has been painted.
struct GameHooks {
  std::function<void()> atStart = [] {};
  std::function<void()> atEnd = [] {};
};

class GameBench : public SteppedBench {
 public:
  GameBench(qt::QtPlatform& platform, Program& program, bool clicks, std::string floorOut, int idleSeconds,
            GameHooks hooks)
      : platform_(platform),
        program_(program),
        clicks_(clicks),
        floorOut_(std::move(floorOut)),
        idleSeconds_(idleSeconds),
        hooks_(std::move(hooks)) {
    ticks_.reserve(40000);
  }

  bool eventFilter(QObject* obj, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Timer:
        if (started_ && !ended_) NoteTick(obj);
        break;
      case QEvent::Paint:
        if (firstPaintNs_ == 0 && platform_.Main()) {
          auto* w = qobject_cast<QWidget*>(obj);
          if (w && w->window() == platform_.Main()->Form()) firstPaintNs_ = ProcessClockNs();
        }
        // The statistics window's first paint after game over: the report
        // has filled it and it is drawn; the memory is read at that moment.
        if (gameOver_ && statisticPaintNs_ == 0 && statistic_) {
          auto* w = qobject_cast<QWidget*>(obj);
          if (w && w->window() == statistic_) {
            statisticPaintNs_ = NowNs();
            statisticRssKb_ = RssKb();
          }
        }
        break;
      case QEvent::Show:
        if (started_ && !gameOver_ && bstart_ && obj == bstart_) GameOver();
        if (started_ && !ended_ && statistic_ && obj == statistic_) End();
        break;
      default:
        break;
    }
    return false;
  }

  ordered_json Result(double virtualMs, int simScore) const {
    ordered_json doc;
    doc["kind"] = "game";
    doc["clicks"] = clicks_;
    doc["first_paint_ms"] = processStartNs_ < 0 ? ordered_json() : ordered_json(Ms(firstPaintNs_ - processStartNs_));
    doc["idle_seconds"] = idleSeconds_;
    doc["idle_wakeups_per_s"] = idleWakeups_ < 0 ? ordered_json() : ordered_json(idleWakeups_);
    doc["start_ns"] = startNs_;
    doc["wall_ms"] = Ms(endNs_ - startNs_);
    doc["virtual_ms"] = virtualMs;
    doc["cpu_ms"] = cpuEndMs_ - cpuStartMs_;
    doc["peak_rss_kb"] = peakRssKb_;
    doc["statistics_first_paint_ms"] =
        statisticPaintNs_ ? ordered_json(Ms(statisticPaintNs_ - gameOverNs_)) : ordered_json();
    doc["statistics_rss_kb"] = statisticRssKb_;
    doc["score"] = score_;
    doc["sim_score"] = simScore;
    ordered_json clicks = ordered_json::array();
    for (const Click& c : clickLog_)
      clicks.push_back(
          {{"t_ms", Ms(c.t)}, {"target", c.target}, {"hit", c.hit}, {"sound", c.sound}, {"cut_off", c.cutOff}});
    doc["click_log"] = clicks;
    ordered_json ticks = ordered_json::array();
    for (const auto& t : ticks_) ticks.push_back({t.target, t.interval, Ms(t.ns - startNs_)});
    doc["ticks"] = std::move(ticks);
    return doc;
  }

  std::string SimScript() const {
    std::string s = "at 0 close\nat 500 click 320 250\n";
    for (const Click& c : clickLog_)
      s += "at " + std::to_string(500 + c.t / 1000000) + " click-target " + std::to_string(c.target) + "\n";
    return s;
  }

  const std::vector<Click>& Clicks() const { return clickLog_; }
  std::int64_t StartNs() const { return startNs_; }

 private:
  struct Tick {
    int target;
    int interval;
    std::int64_t ns;
  };

  enum class Phase { WaitCredits, Settle, Idle, Playing, Done };

  void Step() override {
    qt::QtWindow* main = platform_.Main();
    switch (phase_) {
      case Phase::WaitCredits: {
        qt::QtWindow* credits = platform_.FindWindow("FLicensing");
        if (!credits || !credits->Showing()) return;
        credits->Close();
        phase_ = Phase::Settle;
        poll_.stop();
        // The floor runs as long as a game lasts in virtual time.
        floorSeconds_ = VirtualGame("at 0 close\nat 500 click 320 250\n").first / 1000.0;
        // The idle start picture: nothing of the bench runs meanwhile.
        QTimer::singleShot(2000, this, [this] {
          idleSwitches_ = ContextSwitches();
          idleStartNs_ = NowNs();
          QTimer::singleShot(idleSeconds_ * 1000, this, [this] {
            const std::int64_t switches = ContextSwitches();
            if (switches >= 0)
              idleWakeups_ = static_cast<double>(switches - idleSwitches_) / (Ms(NowNs() - idleStartNs_) / 1000);
            StartGame();
          });
        });
        return;
      }
      case Phase::Playing:
        if (clicks_) Player();
        return;
      default:
        (void)main;
        return;
    }
  }

  void StartGame() {
    qt::QtWindow* main = platform_.Main();
    bstart_ = main->ControlWidget("Bstart");
    statistic_ = platform_.FindWindow("FStatistic")->Form();
    for (int k = 1; k <= 8; ++k) panels_[k] = main->ControlWidget("Panel" + std::to_string(k));
    hooks_.atStart();
    if (!floorOut_.empty())
      floor_ = std::make_unique<Child>(
          std::vector<std::string>{QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdString(),
                                   "floor", floorOut_, std::to_string(floorSeconds_)});
    phase_ = Phase::Playing;
    cpuStartMs_ = CpuMs();
#ifdef ZINTAR_BENCH_LINUX
    ArmAllocations();
#endif
    started_ = true;
    startNs_ = NowNs();
    QTest::mouseClick(bstart_, Qt::LeftButton, {}, bstart_->rect().center());
    if (clicks_) {
      nextClickNs_ = startNs_ + 1'000'000'000;
      poll_.setInterval(20);
      poll_.start();
    }
  }

  // A player who clicks a visible target about once a second, and clicks a
  // second one at once when that hit will bring an announcement, so that
  // the announcement cuts off the hit sound still playing.
  void Player() {
    const std::int64_t now = NowNs();
    if (now < nextClickNs_ || ended_) return;
    int target = 0;
    for (int i = 0; i < 8; ++i) {
      const int k = 1 + (clickSeed_ + i) % 8;
      QWidget* w = panels_[k];
      if (w && w->isVisible() && w->width() >= 20) {
        target = k;
        break;
      }
    }
    clickSeed_ = clickSeed_ * 5 + 3;
    if (target == 0) {
      nextClickNs_ = now + 100'000'000;
      return;
    }
    qt::QtSoundPlayer& player = platform_.Player();
    const bool playingBefore = player.Playing();
    const std::int64_t servedBefore = player.Source().ServedFrames();
    const std::string before = player.Current();
    const int scoreBefore = program_.State().Score;
    QWidget* w = panels_[target];
    const std::int64_t t = NowNs();
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    Click c{t - startNs_, target, program_.State().Score > scoreBefore, {}, false};
    const std::string after = player.Current();
    if (!after.empty() && (!playingBefore || after != before || player.Source().ServedFrames() < servedBefore)) {
      c.sound = after;
      c.cutOff = playingBefore;
    }
    clickLog_.push_back(c);
    const bool nextAnnounces = AnnouncesAt(program_.State().Score + 1);
    nextClickNs_ = now + (nextAnnounces && c.hit && !c.sound.empty() ? 30'000'000 : 1'000'000'000);
  }

  void NoteTick(QObject* obj) {
    int k = 0;
    for (int i = 1; i <= 8; ++i)
      if (timerObjects_[i] == obj) k = i;
    if (k == 0) {
      k = TargetOfTimer(obj);
      if (k == 0) return;
      timerObjects_[k] = obj;
      gameTimers_[k] = platform_.Main()->FindTimer(obj->objectName().toStdString());
    }
    if (!gameTimers_[k]) return;
    ticks_.push_back({k, static_cast<int>(gameTimers_[k]->Interval()), NowNs()});
  }

  void GameOver() {
    gameOverNs_ = NowNs();
    gameOver_ = true;
#ifdef ZINTAR_BENCH_LINUX
    DisarmAllocations();
    gameAllocs_ = ArmedAllocations();
    gameOtherAllocs_ = OtherThreadAllocations();
    gameStacks_ = AllocationStacks();
    gameDropped_ = DroppedStacks();
    ArmAllocations();
#endif
  }

  void End() {
    endNs_ = NowNs();
    ended_ = true;
#ifdef ZINTAR_BENCH_LINUX
    DisarmAllocations();
    reportStacks_ = AllocationStacks();
    reportAllocs_ = ArmedAllocations();
#endif
    cpuEndMs_ = CpuMs();
    peakRssKb_ = PeakRssKb();
    score_ = program_.State().Score;
    poll_.stop();
    QTimer::singleShot(300, this, [this] { CloseWhenPainted(5000); });
  }

  // Closes the statistics window and the game once the window has been
  // painted (on a loaded machine its first paint can come later than
  // 300 ms), or when the time left runs out.
  void CloseWhenPainted(int msLeft) {
    if (statisticPaintNs_ == 0 && msLeft > 0) {
      QTimer::singleShot(50, this, [this, msLeft] { CloseWhenPainted(msLeft - 50); });
      return;
    }
    hooks_.atEnd();
    platform_.FindWindow("FStatistic")->Close();
    platform_.Main()->Close();
  }

 public:
  // Waits for the floor run beside the game; false when it failed (it
  // could not write its figures) or could not be started.
  bool WaitFloor() {
    if (floorOut_.empty()) return true;
    const bool ran = floor_ && floor_->Wait();
    floor_.reset();
    if (ran) return true;
    std::fprintf(stderr, "the floor run beside the game failed\n");
    return false;
  }
  bool Ended() const { return ended_; }
  void SetProcessStart(std::int64_t ns) { processStartNs_ = ns; }

 private:
  qt::QtPlatform& platform_;
  Program& program_;
  bool clicks_;
  std::string floorOut_;
  int idleSeconds_;
  GameHooks hooks_;
  double floorSeconds_ = 166;
  std::unique_ptr<Child> floor_;
  Phase phase_ = Phase::WaitCredits;
  bool started_ = false, gameOver_ = false, ended_ = false;
  std::int64_t processStartNs_ = 0, firstPaintNs_ = 0, startNs_ = 0, endNs_ = 0, idleStartNs_ = 0;
  std::int64_t gameOverNs_ = 0, statisticPaintNs_ = 0;
  long statisticRssKb_ = 0;
  std::int64_t idleSwitches_ = 0;
  double idleWakeups_ = -1;
  double cpuStartMs_ = 0, cpuEndMs_ = 0;
  long peakRssKb_ = 0;
  int score_ = 0;
  QWidget* bstart_ = nullptr;
  QWidget* statistic_ = nullptr;
  std::array<QWidget*, 9> panels_{};
  std::array<QObject*, 9> timerObjects_{};
  std::array<Timer*, 9> gameTimers_{};
  std::vector<Tick> ticks_;
  std::vector<Click> clickLog_;
  std::int64_t nextClickNs_ = 0;
  unsigned clickSeed_ = 1;

 public:
#ifdef ZINTAR_BENCH_LINUX
  std::uint64_t gameAllocs_ = 0, gameOtherAllocs_ = 0, reportAllocs_ = 0, gameDropped_ = 0;
  std::vector<AllocStack> gameStacks_, reportStacks_;
#endif
};

// The clock of the bench beside wine (wine-game), asked over standard
// output and answered on standard input: the offset to add to NowNs() to
// read that clock, from the round trip that came back soonest, and that
// round trip. A negative round trip: there was no answer.
struct ClockOffset {
  std::int64_t offsetNs = 0;
  std::int64_t roundTripNs = -1;
};

ClockOffset AskClock() {
  ClockOffset best;
  for (int i = 0; i < 32; ++i) {
    const std::int64_t sent = NowNs();
    std::fputs("clock?\n", stdout);
    std::fflush(stdout);
    char line[64];
    if (!std::fgets(line, sizeof line, stdin)) return {};
    const std::int64_t back = NowNs();
    const std::int64_t theirs = std::strtoll(line, nullptr, 10);
    if (best.roundTripNs < 0 || back - sent < best.roundTripNs) best = {theirs - (sent + back) / 2, back - sent};
  }
  return best;
}

ordered_json Describe(const ClockOffset& c) { return {{"offset_ns", c.offsetNs}, {"round_trip_ns", c.roundTripNs}}; }

}  // namespace

int RunGame(int argc, char** argv, const std::string& out, bool clicks, const std::string& floorOut, int idleSeconds,
            bool clockFromStdin) {
  const std::int64_t processStart = ProcessStartNs();
  qt::PrepareToolkit();
  QApplication app(argc, argv);
  QTemporaryDir dir;
  qt::QtOptions options;
  if (!PrepareOptions(dir, options)) return 1;
  GameHooks hooks;
  ClockOffset atStart, atEnd;
#ifdef ZINTAR_BENCH_LINUX
  audio::MonitorRecorder recorder;
  bool recording = false;
  if (clicks && !clockFromStdin) {
    hooks.atStart = [&] { recording = recorder.Start(); };
    hooks.atEnd = [&] {
      if (recording) recorder.Stop();
    };
  }
#endif
  if (clockFromStdin) {
    hooks.atStart = [&] { atStart = AskClock(); };
    hooks.atEnd = [&] { atEnd = AskClock(); };
  }
  ordered_json doc;
  bool written = false;  // the floor run's figures and the kept recording
  {
    qt::QtPlatform platform(options);
    Program program(platform);
    GameBench bench(platform, program, clicks, floorOut, idleSeconds, hooks);
    bench.SetProcessStart(processStart);
    app.installEventFilter(&bench);
    QTimer::singleShot(0, &bench, [&bench] { bench.Begin(); });
    program.Run();
    app.removeEventFilter(&bench);
    if (!bench.Ended()) {
      std::fprintf(stderr, "the game did not reach the statistics window\n");
      return 1;
    }
    const auto [virtualMs, simScore] = VirtualGame(bench.SimScript());
    doc = bench.Result(virtualMs, simScore);
    written = bench.WaitFloor();
#ifdef ZINTAR_BENCH_LINUX
    ordered_json allocations;
    allocations["game"] = DescribeAllocations(bench.gameStacks_, bench.gameAllocs_);
    allocations["game"]["other_threads"] = bench.gameOtherAllocs_;
    allocations["game"]["dropped_stacks"] = bench.gameDropped_;
    allocations["report"] = DescribeAllocations(bench.reportStacks_, bench.reportAllocs_);
    doc["allocations"] = allocations;
    if (recording) {
      doc["recorded_seconds"] = static_cast<double>(recorder.Frames()) / 44100.0;
      doc["sound_latency"] = MeasureSoundLatency(recorder, bench.Clicks(), bench.StartNs());
      if (const char* keep = std::getenv("ZINTAR_BENCH_RECORDING"))
        written = WriteFile(keep, reinterpret_cast<const char*>(recorder.Samples()),
                            static_cast<std::size_t>(recorder.Frames()) * 4) &&
                  written;
    }
#else
    // Each DLL has its own operator new here: the bench cannot count Qt's.
    doc["allocations"] = nullptr;
#endif
    if (clockFromStdin) {
      doc["clock"] = {{"start", Describe(atStart)}, {"end", Describe(atEnd)}};
      if (atStart.roundTripNs < 0 || atEnd.roundTripNs < 0) {
        std::fprintf(stderr, "the bench beside wine did not tell its clock\n");
        written = false;
      }
    }
  }
  if (!WriteJson(out, doc) || !written) return 1;
  // A clicking game that started no sound measured nothing of the sound
  // path: the settings did not switch the sounds on.
  if (clicks && !clockFromStdin && doc.value("sound_latency", ordered_json::array()).empty()) {
    std::fprintf(stderr, "no click started a sound: the sound figures are missing\n");
    return 1;
  }
  return 0;
}

}  // namespace zintar::bench
