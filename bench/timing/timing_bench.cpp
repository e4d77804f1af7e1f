// The timing bench of the real game: runs the whole program on the Qt
// adapter, plays one game from the start click to the statistics window
// and records the real time of every tick of the eight cycle timers, the
// game's wall time, CPU time, memory, first frame, idle wake-ups,
// allocations and the click-to-sound latency. Its other mode is the floor:
// a bare loop that sleeps with clock_nanosleep to the absolute due times of
// eight timers on the same intervals. Every mode writes one JSON document;
// bench/report.py turns the documents of a run into bench/results.md. A run
// whose figures cannot all be written (its document, the floor's beside the
// game, the kept recording) exits with status 1.
//
//   zintar_timing_bench game OUT.json [--clicks] [--floor FLOOR.json] [--idle-seconds N]
//   zintar_timing_bench floor OUT.json SECONDS
//
// The game mode needs a display (the bench's script runs it under Xvfb) and,
// for the sound figures, an audio server whose null sink "nullsink" can be
// recorded with parec.

#include <cxxabi.h>
#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMainWindow>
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
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"
#include "bench/timing/alloc_count.h"
#include "engine/game.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_registry.h"
#include "platform/qt/sound/qt_sound_files.h"
#include "tools/audio/monitor_recorder.h"
#include "tools/sim/sim_runner.h"

extern char** environ;

namespace zintar::bench {
namespace {

using nlohmann::ordered_json;

std::int64_t NowNs(clockid_t clock = CLOCK_MONOTONIC) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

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

double CpuMs() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  auto ms = [](const timeval& tv) {
    return static_cast<double>(tv.tv_sec) * 1000.0 + static_cast<double>(tv.tv_usec) / 1000.0;
  };
  return ms(ru.ru_utime) + ms(ru.ru_stime);
}

// ---------------------------------------------------------------- floor

// Eight timers launched 100 ms apart, each going through the eight
// intervals, 56 ticks at each, then again from the first, for the given
// time. The loop sleeps with clock_nanosleep to the earliest absolute due
// time and notes the time it woke.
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
    const timespec ts{static_cast<time_t>(t.due / 1000000000), static_cast<long>(t.due % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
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
  doc["cpu_ms"] = CpuMs();
  doc["ticks"] = std::move(ticks);
  return WriteJson(out, doc) ? 0 : 1;
}

// ---------------------------------------------------------------- helpers

pid_t Spawn(const std::vector<std::string>& args, int stdoutFd = -1) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&fa, stdoutFd, 1);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// Context switches of every thread of this process: each is a wake-up of a
// sleeping thread (voluntary) or a thread put aside (involuntary).
std::int64_t ContextSwitches() {
  std::int64_t total = 0;
  QDirIterator it(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    QFile f(it.next() + QStringLiteral("/status"));
    if (!f.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : f.readAll().split('\n'))
      if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
        total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
  }
  return total;
}

long PeakRssKb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

// The process's resident memory now (VmRSS), in KiB.
long RssKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// The process's start, in CLOCK_BOOTTIME nanoseconds (to the clock tick).
std::int64_t ProcessStartNs() {
  std::ifstream f("/proc/self/stat");
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::istringstream rest(s.substr(s.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22; ++i) rest >> field;  // field 22: start time in clock ticks
  return static_cast<std::int64_t>(static_cast<double>(std::stoll(field)) *
                                   (1e9 / static_cast<double>(sysconf(_SC_CLK_TCK))));
}

// The virtual time from the start click to the statistics window, for the
// same script on the virtual-time platform.
std::pair<double, int> VirtualGame(const std::string& script) {
  const auto doc = sim::RunScriptText(script);
  for (const auto& m : doc["modal"])
    if (m[1] == "FStatistic" && m[2] == "open") return {m[0].get<double>() - 500, doc["state"]["Score"].get<int>()};
  return {-1, doc["state"]["Score"].get<int>()};
}

// ---------------------------------------------------------------- game

struct Click {
  std::int64_t t;  // since the start click
  int target;
  bool hit;
  std::string sound;  // started by this click; empty: none
  bool cutOff = false;
};

class GameBench : public QObject {
 public:
  GameBench(qt::QtPlatform& platform, Program& program, bool clicks, std::string floorOut, int idleSeconds)
      : platform_(platform),
        program_(program),
        clicks_(clicks),
        floorOut_(std::move(floorOut)),
        idleSeconds_(idleSeconds) {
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
          if (w && w->window() == platform_.Main()->Form()) firstPaintNs_ = NowNs(CLOCK_BOOTTIME);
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

  ordered_json Result(double virtualMs, int simScore, const ordered_json& allocations) const {
    ordered_json doc;
    doc["kind"] = "game";
    doc["clicks"] = clicks_;
    doc["first_paint_ms"] = Ms(firstPaintNs_ - processStartNs_);
    doc["idle_seconds"] = idleSeconds_;
    doc["idle_wakeups_per_s"] = idleWakeups_;
    doc["wall_ms"] = Ms(endNs_ - startNs_);
    doc["virtual_ms"] = virtualMs;
    doc["cpu_ms"] = cpuEndMs_ - cpuStartMs_;
    doc["peak_rss_kb"] = peakRssKb_;
    doc["statistics_first_paint_ms"] = statisticPaintNs_ ? ordered_json(Ms(statisticPaintNs_ - gameOverNs_)) : ordered_json();
    doc["statistics_rss_kb"] = statisticRssKb_;
    doc["score"] = score_;
    doc["sim_score"] = simScore;
    doc["allocations"] = allocations;
    ordered_json clicks = ordered_json::array();
    for (const Click& c : clickLog_)
      clicks.push_back(
          {{"t_ms", Ms(c.t)}, {"target", c.target}, {"hit", c.hit}, {"sound", c.sound}, {"cut_off", c.cutOff}});
    doc["click_log"] = clicks;
    doc["recorded_seconds"] = recordedSeconds_;
    doc["sound_latency"] = soundLatency_;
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

  ordered_json gameAllocations_, reportAllocations_;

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
            idleWakeups_ = static_cast<double>(ContextSwitches() - idleSwitches_) / (Ms(NowNs() - idleStartNs_) / 1000);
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
    if (clicks_) recording_ = recorder_.Start();
    if (!floorOut_.empty())
      floorPid_ = Spawn(
          {QCoreApplication::applicationFilePath().toStdString(), "floor", floorOut_, std::to_string(floorSeconds_)});
    phase_ = Phase::Playing;
    cpuStartMs_ = CpuMs();
    ArmAllocations();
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
      const QString name = obj->objectName();
      if (!name.startsWith(QLatin1String("size"))) return;
      k = name == QLatin1String("size") ? 1 : name.mid(4).toInt();
      if (k < 1 || k > 8) return;
      timerObjects_[k] = obj;
      gameTimers_[k] = platform_.Main()->FindTimer(name.toStdString());
    }
    if (!gameTimers_[k]) return;
    ticks_.push_back({k, static_cast<int>(gameTimers_[k]->Interval()), NowNs()});
  }

  void GameOver() {
    gameOverNs_ = NowNs();
    gameOver_ = true;
    DisarmAllocations();
    gameAllocs_ = ArmedAllocations();
    gameOtherAllocs_ = OtherThreadAllocations();
    gameStacks_ = AllocationStacks();
    gameDropped_ = DroppedStacks();
    ArmAllocations();
  }

  void End() {
    endNs_ = NowNs();
    ended_ = true;
    DisarmAllocations();
    cpuEndMs_ = CpuMs();
    peakRssKb_ = PeakRssKb();
    score_ = program_.State().Score;
    reportStacks_ = AllocationStacks();
    reportAllocs_ = ArmedAllocations();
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
    if (recording_) recorder_.Stop();
    platform_.FindWindow("FStatistic")->Close();
    platform_.Main()->Close();
  }

 public:
  // Waits for the floor run beside the game; false when it failed (it
  // could not write its figures) or could not be started.
  bool WaitFloor() {
    if (floorOut_.empty()) return true;
    int status = 0;
    const bool ran = floorPid_ > 0 && waitpid(floorPid_, &status, 0) == floorPid_;
    floorPid_ = -1;
    if (ran && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    std::fprintf(stderr, "the floor run beside the game failed\n");
    return false;
  }
  // False when the recording asked for in ZINTAR_BENCH_RECORDING could not
  // be written.
  bool KeptRecording() const { return keptRecording_; }
  bool Ended() const { return ended_; }
  void SetProcessStart(std::int64_t ns) { processStartNs_ = ns; }

  // What the monitor recording shows of each sound a click started.
  void MeasureSounds() {
    if (!recording_) return;
    soundLatency_ = ordered_json::array();
    recordedSeconds_ = static_cast<double>(recorder_.Frames()) / 44100.0;
    if (const char* keep = std::getenv("ZINTAR_BENCH_RECORDING"))
      keptRecording_ = WriteFile(keep, reinterpret_cast<const char*>(recorder_.Samples()),
                                 static_cast<std::size_t>(recorder_.Frames()) * 4);
    std::map<std::string, std::shared_ptr<const qt::Clip>> clips;
    for (std::size_t k = 0; k < clickLog_.size(); ++k) {
      const Click& c = clickLog_[k];
      if (c.sound.empty()) continue;
      // A copy of the clip heard after the next click belongs to that click.
      std::int64_t until = startNs_ + c.t + 2'000'000'000;
      for (std::size_t j = k + 1; j < clickLog_.size(); ++j)
        if (!clickLog_[j].sound.empty()) {
          until = std::min(until, startNs_ + clickLog_[j].t);
          break;
        }
      auto& clip = clips[c.sound];
      // The file the game played: its sound path looked up as the game looks it up.
      if (!clip) clip = qt::DecodeClip(qt::FindSoundFile(c.sound, qt::DefaultSoundRoots()), 44100, 2);
      ordered_json m{{"t_ms", Ms(c.t)}, {"sound", c.sound}, {"cut_off", c.cutOff}};
      std::int64_t at = Find(clip, startNs_ + c.t, until);
      m["found_by"] = "samples";
      if (at < 0 && !c.cutOff) {
        at = recorder_.FirstLoudAfterNs(startNs_ + c.t, 300);
        m["found_by"] = "level";
      }
      m["latency_ms"] = at < 0 ? ordered_json() : ordered_json(Ms(at - (startNs_ + c.t)));
      soundLatency_.push_back(m);
    }
  }

 private:
  // The time the clip's first sample was played after the click at t:
  // found where the clip's first loud samples appear, unchanged, in the
  // recording before `until`. -1 when they do not.
  std::int64_t Find(const std::shared_ptr<const qt::Clip>& clip, std::int64_t t, std::int64_t until) const {
    if (!clip || clip->Frames() < 2000) return -1;
    std::int64_t first = 0;
    while (first < clip->Frames() && std::abs(clip->samples[static_cast<std::size_t>(2 * first)]) < 300) ++first;
    constexpr std::int64_t kPattern = 256;
    if (first + kPattern > clip->Frames()) return -1;
    const std::int16_t* pat = clip->samples.data() + 2 * first;
    const std::int16_t* rec = recorder_.Samples();
    const std::int64_t from = std::max<std::int64_t>(0, recorder_.FrameAt(t - 20'000'000) - 4410);
    const std::int64_t to = std::min(recorder_.Frames() - kPattern, recorder_.FrameAt(until));
    for (std::int64_t f = from; f < to; ++f) {
      bool same = true;
      for (std::int64_t i = 0; i < kPattern * 2 && same; ++i) same = std::abs(rec[2 * f + i] - pat[i]) <= 2;
      if (same) {
        const std::int64_t played = recorder_.FrameTimeNs(f);
        return played < 0 ? -1 : played - static_cast<std::int64_t>(static_cast<double>(first) * 1e9 / 44100);
      }
    }
    return -1;
  }

  qt::QtPlatform& platform_;
  Program& program_;
  bool clicks_;
  std::string floorOut_;
  int idleSeconds_;
  double floorSeconds_ = 166;
  pid_t floorPid_ = -1;
  QTimer poll_;
  Phase phase_ = Phase::WaitCredits;
  bool started_ = false, gameOver_ = false, ended_ = false;
  std::int64_t processStartNs_ = 0, firstPaintNs_ = 0, startNs_ = 0, endNs_ = 0, idleStartNs_ = 0;
  std::int64_t gameOverNs_ = 0, statisticPaintNs_ = 0;
  long statisticRssKb_ = 0;
  std::int64_t idleSwitches_ = 0;
  double idleWakeups_ = 0;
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
  audio::MonitorRecorder recorder_;
  bool recording_ = false;
  bool keptRecording_ = true;
  double recordedSeconds_ = 0;
  ordered_json soundLatency_ = ordered_json::array();

 public:
  std::uint64_t gameAllocs_ = 0, gameOtherAllocs_ = 0, reportAllocs_ = 0, gameDropped_ = 0;
  std::vector<AllocStack> gameStacks_, reportStacks_;
};

// ---------------------------------------------------------------- attribution

// Puts each allocation down to the code that asked for it: the innermost
// frame that is neither the standard library nor operator new. Frames of
// the bench executable are named with addr2line (inlined calls included),
// frames of shared libraries by their library.
class Attributor {
 public:
  explicit Attributor(const std::vector<AllocStack>& stacks) {
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&NowNs), &self);
    base_ = reinterpret_cast<std::uintptr_t>(self.dli_fbase);
    exe_ = self.dli_fname ? self.dli_fname : "";
    std::vector<std::uintptr_t> wanted;
    for (const auto& s : stacks)
      for (void* f : s.frames) {
        Dl_info info{};
        if (dladdr(f, &info) && info.dli_fbase == self.dli_fbase)
          wanted.push_back(reinterpret_cast<std::uintptr_t>(f) - base_ - 1);
      }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    Resolve(wanted);
  }

  struct Where {
    std::string category;  // game, adapter, bench, Qt and system libraries
    std::string place;
  };

  Where Classify(const AllocStack& s) const {
    for (void* f : s.frames) {
      Dl_info info{};
      if (!dladdr(f, &info)) continue;
      if (info.dli_fbase != reinterpret_cast<void*>(base_)) {
        const std::string lib = info.dli_fname ? info.dli_fname : "?";
        if (lib.find("libstdc++") != std::string::npos || lib.find("libc.so") != std::string::npos) continue;
        std::string fn = info.dli_sname ? info.dli_sname : "";
        if (char* d = abi::__cxa_demangle(fn.c_str(), nullptr, nullptr, nullptr)) {
          fn = d;
          std::free(d);
        }
        return {"toolkit", lib.substr(lib.rfind('/') + 1) + " " + fn.substr(0, fn.find('('))};
      }
      auto it = names_.find(reinterpret_cast<std::uintptr_t>(f) - base_ - 1);
      if (it == names_.end()) continue;
      // Each (function, place) of the inline chain, innermost first; the
      // place is in that function's own source file.
      for (const auto& [fn, path] : it->second) {
        auto in = [&](const char* dir) { return path.find(dir) != std::string::npos; };
        const std::string where = fn + " " + path.substr(path.rfind('/') + 1);
        if (path.rfind("??", 0) == 0 || in("/c++/") || in("/bench/timing/alloc_count")) continue;
        if (in("/engine/") || in("/stats/") || in("/ui/") || in("/app/") || in("/tools/")) return {"game", where};
        if (in("/platform/")) return {"adapter", where};
        if (in("/bench/")) return {"bench", where};
        return {"toolkit", where};
      }
    }
    return {"unknown", ""};
  }

 private:
  void Resolve(const std::vector<std::uintptr_t>& addrs) {
    for (std::size_t from = 0; from < addrs.size(); from += 400) {
      std::string cmd = "addr2line -a -f -C -i -e '" + exe_ + "'";
      char buf[32];
      for (std::size_t i = from; i < std::min(addrs.size(), from + 400); ++i) {
        std::snprintf(buf, sizeof buf, " 0x%zx", static_cast<std::size_t>(addrs[i]));
        cmd += buf;
      }
      FILE* p = popen(cmd.c_str(), "r");
      if (!p) return;
      std::vector<std::string> lines;
      char line[8192];
      while (std::fgets(line, sizeof line, p)) {
        std::string l(line);
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        lines.push_back(l);
      }
      pclose(p);
      std::uintptr_t cur = 0;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("0x", 0) == 0) {
          cur = std::stoull(lines[i], nullptr, 16);
          continue;
        }
        if (i + 1 < lines.size()) {
          names_[cur].emplace_back(lines[i], lines[i + 1]);
          ++i;
        }
      }
    }
  }

  std::uintptr_t base_ = 0;
  std::string exe_;
  std::map<std::uintptr_t, std::vector<std::pair<std::string, std::string>>> names_;
};

ordered_json DescribeAllocations(const std::vector<AllocStack>& stacks, std::uint64_t total) {
  Attributor a(stacks);
  std::map<std::string, std::uint64_t> byCategory;
  std::map<std::string, std::uint64_t> gameSites, adapterSites, otherSites;
  for (const auto& s : stacks) {
    const auto w = a.Classify(s);
    byCategory[w.category] += s.count;
    if (w.category == "game")
      gameSites[w.place] += s.count;
    else if (w.category == "adapter")
      adapterSites[w.place] += s.count;
    else
      otherSites[w.category + ": " + w.place] += s.count;
  }
  auto top = [](const std::map<std::string, std::uint64_t>& m, std::size_t n) {
    std::vector<std::pair<std::string, std::uint64_t>> v(m.begin(), m.end());
    std::sort(v.begin(), v.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
    ordered_json out = ordered_json::array();
    for (std::size_t i = 0; i < std::min(n, v.size()); ++i)
      out.push_back({{"where", v[i].first}, {"count", v[i].second}});
    return out;
  };
  ordered_json doc;
  doc["total"] = total;
  doc["by_category"] = byCategory;
  doc["game_sites"] = top(gameSites, 20);
  doc["adapter_sites"] = top(adapterSites, 20);
  doc["other_sites"] = top(otherSites, 12);
  return doc;
}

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

int RunGame(int argc, char** argv, const std::string& out, bool clicks, const std::string& floorOut, int idleSeconds) {
  const std::int64_t processStart = ProcessStartNs();
  qt::PrepareToolkit();
  QApplication app(argc, argv);
  QTemporaryDir dir;
  qt::QtOptions options;
  options.settingsFile = PrepareSettings(dir);
  if (options.settingsFile.isEmpty()) return 1;
  options.sound.sounds = GameSoundPaths();
  options.errorSink = [](const std::string& m) { std::fprintf(stderr, "game error: %s\n", m.c_str()); };
  ordered_json doc;
  bool written = false;  // the floor run's figures and the kept recording
  {
    qt::QtPlatform platform(options);
    Program program(platform);
    GameBench bench(platform, program, clicks, floorOut, idleSeconds);
    bench.SetProcessStart(processStart);
    app.installEventFilter(&bench);
    QTimer::singleShot(0, &bench, [&bench] { bench.Begin(); });
    program.Run();
    app.removeEventFilter(&bench);
    if (!bench.Ended()) {
      std::fprintf(stderr, "the game did not reach the statistics window\n");
      return 1;
    }
    bench.MeasureSounds();
    const auto [virtualMs, simScore] = VirtualGame(bench.SimScript());
    ordered_json allocations;
    allocations["game"] = DescribeAllocations(bench.gameStacks_, bench.gameAllocs_);
    allocations["game"]["other_threads"] = bench.gameOtherAllocs_;
    allocations["game"]["dropped_stacks"] = bench.gameDropped_;
    allocations["report"] = DescribeAllocations(bench.reportStacks_, bench.reportAllocs_);
    doc = bench.Result(virtualMs, simScore, allocations);
    written = bench.WaitFloor() && bench.KeptRecording();
  }
  if (!WriteJson(out, doc) || !written) return 1;
  // A clicking game that started no sound measured nothing of the sound
  // path: the settings did not switch the sounds on.
  if (clicks && doc["sound_latency"].empty()) {
    std::fprintf(stderr, "no click started a sound: the sound figures are missing\n");
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace zintar::bench

int main(int argc, char** argv) {
  using namespace zintar::bench;
  if (argc >= 4 && std::string(argv[1]) == "floor") return RunFloor(argv[2], std::stod(argv[3]));
  if (argc >= 3 && std::string(argv[1]) == "game") {
    bool clicks = false;
    std::string floorOut;
    int idle = 10;
    for (int i = 3; i < argc; ++i) {
      const std::string a = argv[i];
      if (a == "--clicks")
        clicks = true;
      else if (a == "--floor" && i + 1 < argc)
        floorOut = argv[++i];
      else if (a == "--idle-seconds" && i + 1 < argc)
        idle = std::stoi(argv[++i]);
    }
    int qtArgc = 1;
    return RunGame(qtArgc, argv, argv[2], clicks, floorOut, idle);
  }
  std::fprintf(stderr,
               "usage: zintar_timing_bench game OUT.json [--clicks] [--floor FLOOR.json] [--idle-seconds N]\n"
               "       zintar_timing_bench floor OUT.json SECONDS\n");
  return 2;
}
