// The timing bench of the real game: runs the whole program on the Qt
// adapter, plays one game from the start click to the statistics window
// and records the real time of every tick of the eight cycle timers, the
// game's wall time, CPU time, memory, first frame, idle wake-ups,
// allocations and the click-to-sound latency. Its other modes are the
// floor, a bare loop that sleeps with the system's finest timer to the due
// times of eight timers on the same intervals; the long run, whole games
// back to back in one process (ten by default) with the process's memory
// and the statistics window's first paint after each; and on Linux what
// the player feels (feel): real clicks through the X server and the
// game's frames as the X server reports them drawn, each beside a bare X
// program's (x_feel.h). Every mode
// writes one JSON document; bench/report.py turns the documents of a run
// into bench/results.md. A run whose figures cannot all be written (its
// document, the floor's beside the game, the kept recording) exits with
// status 1.
//
//   zintar_timing_bench game OUT.json [--clicks] [--floor FLOOR.json] [--idle-seconds N] [--clock-from-stdin]
//   zintar_timing_bench floor OUT.json SECONDS
//   zintar_timing_bench long-run OUT.json [--games N]
//   zintar_timing_bench wine-game OUT.json GAME.json [--clicks] -- COMMAND...     (Linux)
//   zintar_timing_bench feel OUT.json [--seconds N] [--display NAME]              (Linux)
//
// The game mode needs a display (the bench's script runs it under Xvfb) and,
// for the sound figures, an audio server whose null sink "nullsink" can be
// recorded with parec. The Windows build of the bench runs under wine, where
// no Linux recorder can be reached: there the Linux bench's wine-game mode
// starts COMMAND (wine and the Windows bench's game mode with
// --clock-from-stdin), records the null sink, tells the Windows bench its
// clock on request, and measures the sounds of the clicks the Windows bench
// wrote to GAME.json.

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/program.h"
#include "bench/timing/bench_system.h"
#include "bench/timing/sound_latency.h"
#include "engine/game.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_registry.h"
#include "platform/qt/sound/qt_sound_files.h"
#include "tools/sim/sim_runner.h"
#ifdef ZINTAR_BENCH_LINUX
#include "bench/timing/alloc_count.h"
#include "bench/timing/wine_game.h"
#include "bench/timing/x_feel.h"
#include "tools/audio/monitor_recorder.h"
#endif

namespace zintar::bench {
namespace {

using nlohmann::ordered_json;

double Ms(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }

// Writes a result file; false, with the reason on stderr, when it cannot
// be written whole.
bool WriteFile(const std::string& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(data, static_cast<std::streamsize>(size));
  out.close();
  if (out) return true;
  std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return false;
}

bool WriteJson(const std::string& path, const ordered_json& doc) {
  const std::string text = doc.dump() + '\n';
  return WriteFile(path, text.data(), text.size());
}

// The eight intervals of a target's run, and how many ticks each cycle has.
constexpr std::array<int, 8> kIntervals = {56, 51, 46, 42, 38, 35, 32, 29};
constexpr int kTicksPerCycle = 56;

// ---------------------------------------------------------------- floor

// Eight timers launched 100 ms apart, each going through the eight
// intervals, 56 ticks at each, then again from the first, for the given
// time. The loop sleeps to the earliest due time and notes the time it
// woke.
int RunFloor(const std::string& out, double seconds) {
  struct T {
    int step = 0, ticks = 0;
    std::int64_t due = 0;
  };
  std::array<T, 8> timers;
  const std::int64_t start = NowNs();
  const auto end = start + static_cast<std::int64_t>(seconds * 1e9);
  for (int k = 0; k < 8; ++k) timers[k].due = start + (k + 1) * 100'000'000ll + kIntervals[0] * 1'000'000ll;
  ordered_json ticks = ordered_json::array();
  std::vector<std::array<double, 3>> rec;
  rec.reserve(40000);
  for (;;) {
    int k = 0;
    for (int i = 1; i < 8; ++i)
      if (timers[i].due < timers[k].due) k = i;
    T& t = timers[k];
    if (t.due > end) break;
    SleepUntilNs(t.due);
    const std::int64_t woke = NowNs();
    const int interval = kIntervals[static_cast<std::size_t>(t.step)];
    rec.push_back({static_cast<double>(k + 1), static_cast<double>(interval), Ms(woke - start)});
    if (++t.ticks == kTicksPerCycle) {
      t.ticks = 0;
      t.step = (t.step + 1) % 8;
    }
    t.due += kIntervals[static_cast<std::size_t>(t.step)] * 1'000'000ll;
  }
  for (const auto& r : rec) ticks.push_back({static_cast<int>(r[0]), static_cast<int>(r[1]), r[2]});
  ordered_json doc;
  doc["kind"] = "floor";
  doc["seconds"] = seconds;
  doc["timer"] = FloorTimerName();
  doc["cpu_ms"] = CpuMs();
  doc["ticks"] = std::move(ticks);
  return WriteJson(out, doc) ? 0 : 1;
}

// ---------------------------------------------------------------- helpers

// The virtual time from the start click to the statistics window, for the
// same script on the virtual-time platform.
std::pair<double, int> VirtualGame(const std::string& script) {
  const auto doc = sim::RunScriptText(script);
  for (const auto& m : doc["modal"])
    if (m[1] == "FStatistic" && m[2] == "open") return {m[0].get<double>() - 500, doc["state"]["Score"].get<int>()};
  return {-1, doc["state"]["Score"].get<int>()};
}

// ---------------------------------------------------------------- game

// The target (1 to 8) whose size timer obj is ("size", "size2" … "size8"),
// or 0.
int TargetOfTimer(const QObject* obj) {
  const QString name = obj->objectName();
  if (!name.startsWith(QLatin1String("size"))) return 0;
  const int k = name == QLatin1String("size") ? 1 : name.mid(4).toInt();
  return k >= 1 && k <= 8 ? k : 0;
}

// What the game bench does beside the game at its two ends: just before
// the start click, and once the statistics window has been painted.
struct GameHooks {
  std::function<void()> atStart = [] {};
  std::function<void()> atEnd = [] {};
};

class GameBench : public QObject {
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

  void Begin() {
    poll_.setInterval(50);
    QObject::connect(&poll_, &QTimer::timeout, this, [this] { Step(); });
    poll_.start();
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
    doc["statistics_first_paint_ms"] = statisticPaintNs_ ? ordered_json(Ms(statisticPaintNs_ - gameOverNs_)) : ordered_json();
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

  void Step() {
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
      floor_ = std::make_unique<Child>(std::vector<std::string>{
          QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdString(), "floor", floorOut_,
          std::to_string(floorSeconds_)});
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
  QTimer poll_;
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

// ---------------------------------------------------------------- long run

// Whole games back to back in one game process, as a player who plays on
// and on: the first started with a click on the start picture once the
// credits window is closed, each next one with the menu command "Старт"
// once the statistics window of the one before has been painted and
// closed. Meanwhile a player clicks a visible target twice a second. For
// each game: the time from game over (the start picture shown again) to
// the statistics window's first paint, and the memory the process holds at
// that paint and once the window is closed again.
class LongRunBench : public QObject {
 public:
  LongRunBench(qt::QtPlatform& platform, Program& program, int games)
      : platform_(platform), program_(program), games_(games) {}

  void Begin() {
    poll_.setInterval(50);
    QObject::connect(&poll_, &QTimer::timeout, this, [this] { Step(); });
    poll_.start();
  }

  bool eventFilter(QObject* obj, QEvent* e) override {
    if (!playing_) return false;
    if (e->type() == QEvent::Show && obj == bstart_ && gameOverNs_ == 0) {
      gameOverNs_ = NowNs();
    } else if (e->type() == QEvent::Paint && gameOverNs_ != 0 && paintNs_ == 0) {
      auto* w = qobject_cast<QWidget*>(obj);
      if (w && w->window() == statistic_) {
        paintNs_ = NowNs();
        rssAtStatisticsKb_ = RssKb();
        heapAtStatisticsKb_ = HeapInUseKb();
        // The window is left up a moment, as a player looks at it.
        QTimer::singleShot(1000, this, [this] { CloseStatistics(); });
      }
    }
    return false;
  }

  bool Finished() const { return static_cast<int>(results_.size()) == games_; }

  ordered_json Result() const {
    ordered_json doc;
    doc["kind"] = "long-run";
    doc["games"] = results_;
    return doc;
  }

 private:
  void Step() {
    if (!bstart_) {
      qt::QtWindow* credits = platform_.FindWindow("FLicensing");
      if (!credits || !credits->Showing()) return;
      credits->Close();
      qt::QtWindow* main = platform_.Main();
      bstart_ = main->ControlWidget("Bstart");
      statistic_ = platform_.FindWindow("FStatistic")->Form();
      for (int k = 1; k <= 8; ++k) panels_[k] = main->ControlWidget("Panel" + std::to_string(k));
      QTimer::singleShot(1000, this, [this] { StartGame(); });
      return;
    }
    if (!playing_ || gameOverNs_ != 0 || NowNs() < nextClickNs_) return;
    nextClickNs_ = NowNs() + 500'000'000;
    for (int i = 0; i < 8; ++i) {
      QWidget* w = panels_[1 + (clickSeed_ + i) % 8];
      if (w && w->isVisible() && w->width() >= 20) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        break;
      }
    }
    clickSeed_ = clickSeed_ * 5 + 3;
  }

  void StartGame() {
    gameOverNs_ = paintNs_ = 0;
    playing_ = true;
    startNs_ = NowNs();
    if (results_.empty())
      QTest::mouseClick(bstart_, Qt::LeftButton, {}, bstart_->rect().center());
    else
      platform_.Main()->Item("N12")->Action()->trigger();
  }

  void CloseStatistics() {
    platform_.FindWindow("FStatistic")->Close();
    QTimer::singleShot(500, this, [this] {
      results_.push_back({{"game", results_.size() + 1},
                          {"score", program_.State().Score},
                          {"wall_ms", Ms(gameOverNs_ - startNs_)},
                          {"statistics_first_paint_ms", Ms(paintNs_ - gameOverNs_)},
                          {"rss_at_statistics_kb", rssAtStatisticsKb_},
                          {"rss_after_close_kb", RssKb()},
                          {"heap_at_statistics_kb", heapAtStatisticsKb_},
                          {"heap_after_close_kb", HeapInUseKb()},
                          {"memo_lines", MemoLines()}});
      std::fprintf(stderr, "game %zu: score %d, statistics painted %.1f ms after game over, %ld KiB (heap %ld KiB)\n",
                   results_.size(), program_.State().Score, Ms(paintNs_ - gameOverNs_), rssAtStatisticsKb_,
                   heapAtStatisticsKb_);
      playing_ = false;
      if (Finished())
        platform_.Main()->Close();
      else
        StartGame();
    });
  }

  // The lines the statistics window's two memos hold: each game adds its
  // start, its hits' stamps and reactions to them, and they are never
  // cleared.
  std::size_t MemoLines() {
    std::size_t n = 0;
    for (const char* name : {"Memo1", "Memo2"})
      if (auto* memo = dynamic_cast<Memo*>(platform_.FindWindow("FStatistic")->FindControl(name)))
        n += memo->Lines().size();
    return n;
  }

  qt::QtPlatform& platform_;
  Program& program_;
  int games_;
  QTimer poll_;
  QWidget* bstart_ = nullptr;
  QWidget* statistic_ = nullptr;
  std::array<QWidget*, 9> panels_{};
  bool playing_ = false;
  std::int64_t startNs_ = 0, gameOverNs_ = 0, paintNs_ = 0, nextClickNs_ = 0;
  long rssAtStatisticsKb_ = 0, heapAtStatisticsKb_ = 0;
  unsigned clickSeed_ = 1;
  std::vector<ordered_json> results_;
};

#ifdef ZINTAR_BENCH_LINUX
// ---------------------------------------------------------------- what the player feels

// A game under way with real clicks from the X server, as a player's
// mouse sends them, about three times a second for the given time. Notes,
// for each click, its age when it reaches the handler (from the X server's
// stamp), and for each tick that moves a target, the time until the X
// server reports that target's frame drawn into the main window.
class FeelBench : public QObject {
 public:
  FeelBench(qt::QtPlatform& platform, Program&, double seconds) : platform_(platform), seconds_(seconds) {}

  void Begin() {
    poll_.setInterval(50);
    QObject::connect(&poll_, &QTimer::timeout, this, [this] { Step(); });
    poll_.start();
  }

  bool eventFilter(QObject* obj, QEvent* e) override {
    if (!playing_) return false;
    switch (e->type()) {
      case QEvent::MouseButtonPress: {
        // A press a widget leaves reaches its parent too: the first is the handler's.
        const auto stamp = static_cast<QMouseEvent*>(e)->timestamp();
        if (e->spontaneous() && stamp != lastStamp_) {
          presses_.push_back({NowNs(), stamp});
          lastStamp_ = stamp;
        }
        break;
      }
      case QEvent::Timer:
        // The target's place before its tick's handler runs. A tick that
        // left the target where it was (one that turns it from growing to
        // shrinking) drew nothing and has no frame.
        if (const int k = TargetOfTimer(obj); k != 0 && panels_[k]->isVisible()) {
          std::vector<Pending>& pending = pending_[k];
          if (!pending.empty() && pending.back().before == panels_[k]->geometry()) pending.pop_back();
          pending.push_back({NowNs(), panels_[k]->geometry()});
        }
        break;
      case QEvent::Hide:
        // A target hidden (hit, or retired) before its tick's frame: what is
        // drawn then is its going, not the tick.
        for (int k = 1; k <= 8; ++k)
          if (obj == panels_[k]) pending_[k].clear();
        break;
      case QEvent::Paint:
        for (int k = 1; k <= 8; ++k) {
          if (obj != panels_[k] || pending_[k].empty()) continue;
          const QRect now = panels_[k]->geometry();
          const QRect r(panels_[k]->mapTo(main_, QPoint(0, 0)), now.size());
          for (const Pending& t : pending_[k])
            if (t.before != now) painted_.push_back({t.ns, NowNs(), r});
          pending_[k].clear();
        }
        break;
      default:
        break;
    }
    return false;
  }

  bool Finished() const { return finished_; }
  const XFelt& Felt() const { return felt_; }
  std::size_t Unmatched() const { return unmatched_; }
  std::size_t ClicksSent() const { return clicksSent_; }

 private:
  struct Pending {
    std::int64_t ns;
    QRect before;
  };
  struct Painted {
    std::int64_t tickNs, paintNs;
    QRect rect;
  };

  void Step() {
    if (!main_) {
      qt::QtWindow* credits = platform_.FindWindow("FLicensing");
      if (!credits || !credits->Showing()) return;
      credits->Close();
      main_ = platform_.Main()->Form();
      for (int k = 1; k <= 8; ++k) panels_[k] = platform_.Main()->ControlWidget("Panel" + std::to_string(k));
      QTimer::singleShot(1000, this, [this] { StartGame(); });
      return;
    }
    if (!playing_) return;
    const std::int64_t now = NowNs();
    if (now >= endNs_) return End();
    if (now < nextClickNs_ - 100'000'000) return;
    // One click in four on a target that is up (a hit hides it until its
    // cycle ends), the others on the playing field, as a player's misses.
    clickSeed_ = clickSeed_ * 1103515245u + 12345u;
    QPoint at(40 + static_cast<int>((clickSeed_ >> 8) % static_cast<unsigned>(main_->width() - 80)),
              60 + static_cast<int>((clickSeed_ >> 16) % static_cast<unsigned>(main_->height() - 120)));
    at = main_->mapToGlobal(at);
    for (int k = 1; k <= 8 && clickSeed_ % 4 == 0; ++k)
      if (panels_[k]->isVisible() && panels_[k]->width() >= 8) {
        at = panels_[k]->mapToGlobal(panels_[k]->rect().center());
        break;
      }
    clicker_->Click(at.x(), at.y(), nextClickNs_);
    // Spread over the milliseconds and within them, as a hand's clicks are.
    nextClickNs_ += 300'000'000 + static_cast<std::int64_t>(clickSeed_ % 37'000) * 1'000;
  }

  void StartGame() {
    clicker_ = std::make_unique<XClicker>();
    watch_ = std::make_unique<XDamageWatch>(main_->winId());
    if (!clicker_->Ok() || !watch_->Ok()) {
      platform_.Main()->Close();
      return;
    }
    QTest::mouseClick(platform_.Main()->ControlWidget("Bstart"), Qt::LeftButton, {},
                      platform_.Main()->ControlWidget("Bstart")->rect().center());
    playing_ = true;
    const std::int64_t now = NowNs();
    nextClickNs_ = now + 1'000'000'000;
    endNs_ = now + static_cast<std::int64_t>(seconds_ * 1e9);
  }

  // Each painted tick's frame is the first drawing after its paint that
  // covers its target.
  void End() {
    playing_ = false;
    poll_.stop();
    const std::vector<std::int64_t> sent = clicker_->Sent();
    clicksSent_ = sent.size();
    clicker_.reset();
    MeasurePresses(presses_, sent, felt_);
    const std::vector<XDamageSeen> damage = watch_->Finish();
    for (const Painted& p : painted_) {
      auto d = std::lower_bound(damage.begin(), damage.end(), p.paintNs,
                                [](const XDamageSeen& s, std::int64_t ns) { return s.ns < ns; });
      for (; d != damage.end(); ++d)
        if (p.rect.intersects(QRect(d->x, d->y, d->width, d->height))) break;
      if (d == damage.end())
        ++unmatched_;
      else
        felt_.frameMs.push_back(Ms(d->ns - p.tickNs));
    }
    finished_ = true;
    platform_.Main()->Close();
  }

  qt::QtPlatform& platform_;
  double seconds_;
  QTimer poll_;
  QWidget* main_ = nullptr;
  std::array<QWidget*, 9> panels_{};
  std::array<std::vector<Pending>, 9> pending_;
  std::vector<Painted> painted_;
  std::vector<XPress> presses_;
  std::unique_ptr<XClicker> clicker_;
  std::unique_ptr<XDamageWatch> watch_;
  bool playing_ = false, finished_ = false;
  std::int64_t nextClickNs_ = 0, endNs_ = 0;
  unsigned long lastStamp_ = 0;
  unsigned clickSeed_ = 1;
  std::size_t unmatched_ = 0, clicksSent_ = 0;
  XFelt felt_;
};
#endif

// A private settings file with every sound switched on.
QString PrepareSettings(const QTemporaryDir& dir) {
  const QString file = dir.filePath(QStringLiteral("settings.ini"));
  QSettings s(file, qt::PlainSettingsFormat());
  for (const char* name : {"SoundFon", "SoundCaptured", "SoundMiss", "SoundReward"}) s.setValue(QLatin1String(name), 1);
  s.setValue(QStringLiteral("BendForm"), 0);
  s.sync();
  if (s.status() != QSettings::NoError) {
    std::fprintf(stderr, "cannot write the settings file %s\n", qPrintable(file));
    return {};
  }
  return file;
}

// The game as the bench runs it: that settings file, the game's own sounds,
// its error boxes on standard error. False when the file cannot be written.
bool PrepareOptions(const QTemporaryDir& dir, qt::QtOptions& options) {
  options.settingsFile = PrepareSettings(dir);
  options.sound.sounds = GameSoundPaths();
  options.errorSink = [](const std::string& m) { std::fprintf(stderr, "game error: %s\n", m.c_str()); };
  return !options.settingsFile.isEmpty();
}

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

ordered_json Describe(const ClockOffset& c) {
  return {{"offset_ns", c.offsetNs}, {"round_trip_ns", c.roundTripNs}};
}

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

// Plays the game with a bench of kind B beside it (made from the platform,
// the program and args) until the game's process would end, then hands the
// bench to done while the game still stands. False when the game's options
// cannot be prepared.
template <class B, class... Args>
bool PlayBeside(int argc, char** argv, const std::function<void(B&)>& done, Args... args) {
  qt::PrepareToolkit();
  QApplication app(argc, argv);
  QTemporaryDir dir;
  qt::QtOptions options;
  if (!PrepareOptions(dir, options)) return false;
  qt::QtPlatform platform(options);
  Program program(platform);
  B bench(platform, program, args...);
  app.installEventFilter(&bench);
  QTimer::singleShot(0, &bench, [&bench] { bench.Begin(); });
  program.Run();
  app.removeEventFilter(&bench);
  done(bench);
  return true;
}

int RunLongRun(int argc, char** argv, const std::string& out, int games) {
  ordered_json doc;
  const std::function<void(LongRunBench&)> done = [&](LongRunBench& bench) {
    if (bench.Finished())
      doc = bench.Result();
    else
      std::fprintf(stderr, "the game process ended before its %d games were played\n", games);
  };
  if (!PlayBeside(argc, argv, done, games) || doc.is_null()) return 1;
  return WriteJson(out, doc) ? 0 : 1;
}

#ifdef ZINTAR_BENCH_LINUX
// The floor on the display for the given time, then the game for as long;
// `display` names the display in the results (X11, XWayland).
int RunFeel(int argc, char** argv, const std::string& out, double seconds, const std::string& display) {
  XFelt floor;
  if (!RunXFloor(seconds, floor)) return 1;
  ordered_json doc;
  const std::function<void(FeelBench&)> done = [&](FeelBench& bench) {
    if (!bench.Finished()) {
      std::fprintf(stderr, "the game ended before its clicks and frames were measured\n");
      return;
    }
    doc["kind"] = "feel";
    doc["display"] = display;
    doc["seconds"] = seconds;
    doc["input_ms"] = bench.Felt().inputMs;
    doc["input_stamp_ms"] = bench.Felt().inputStampMs;
    doc["frame_ms"] = bench.Felt().frameMs;
    doc["clicks_sent"] = bench.ClicksSent();
    doc["frames_unmatched"] = bench.Unmatched();
    doc["floor"] = {
        {"input_ms", floor.inputMs}, {"input_stamp_ms", floor.inputStampMs}, {"frame_ms", floor.frameMs}};
  };
  if (!PlayBeside(argc, argv, done, seconds) || doc.is_null()) return 1;
  return WriteJson(out, doc) ? 0 : 1;
}
#endif

}  // namespace
}  // namespace zintar::bench

int main(int argc, char** argv) {
  using namespace zintar::bench;
  if (argc >= 4 && std::string(argv[1]) == "floor") return RunFloor(argv[2], std::stod(argv[3]));
#ifdef ZINTAR_BENCH_LINUX
  if (argc >= 4 && std::string(argv[1]) == "wine-game") return RunWineGame(argc, argv);
#endif
  if (argc >= 3 && std::string(argv[1]) == "long-run") {
    int games = 10;
    for (int i = 3; i + 1 < argc; ++i)
      if (std::string(argv[i]) == "--games") games = std::stoi(argv[++i]);
    int qtArgc = 1;
    return RunLongRun(qtArgc, argv, argv[2], games);
  }
#ifdef ZINTAR_BENCH_LINUX
  if (argc >= 3 && std::string(argv[1]) == "feel") {
    double seconds = 90;
    std::string display = "X11";
    for (int i = 3; i + 1 < argc; ++i) {
      const std::string a = argv[i];
      if (a == "--seconds")
        seconds = std::stod(argv[++i]);
      else if (a == "--display")
        display = argv[++i];
    }
    int qtArgc = 1;
    return RunFeel(qtArgc, argv, argv[2], seconds, display);
  }
#endif
  if (argc >= 3 && std::string(argv[1]) == "game") {
    bool clicks = false, clockFromStdin = false;
    std::string floorOut;
    int idle = 10;
    for (int i = 3; i < argc; ++i) {
      const std::string a = argv[i];
      if (a == "--clicks")
        clicks = true;
      else if (a == "--clock-from-stdin")
        clockFromStdin = true;
      else if (a == "--floor" && i + 1 < argc)
        floorOut = argv[++i];
      else if (a == "--idle-seconds" && i + 1 < argc)
        idle = std::stoi(argv[++i]);
    }
    int qtArgc = 1;
    return RunGame(qtArgc, argv, argv[2], clicks, floorOut, idle, clockFromStdin);
  }
  std::fprintf(stderr,
               "usage: zintar_timing_bench game OUT.json [--clicks] [--floor FLOOR.json] [--idle-seconds N]"
               " [--clock-from-stdin]\n"
               "       zintar_timing_bench floor OUT.json SECONDS\n"
               "       zintar_timing_bench long-run OUT.json [--games N]\n"
#ifdef ZINTAR_BENCH_LINUX
               "       zintar_timing_bench wine-game OUT.json GAME.json [--clicks] -- COMMAND...\n"
               "       zintar_timing_bench feel OUT.json [--seconds N] [--display NAME]\n"
#endif
  );
  return 2;
}
