// What the player feels (Linux): real clicks through the X server and the
// game's frames as the X server reports them drawn, beside a bare X
// program's (x_feel.h).

#include <QMainWindow>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/timing/bench_common.h"
#include "bench/timing/bench_system.h"
#include "bench/timing/x_feel.h"
#include "engine/game.h"

namespace zintar::bench {
namespace {

// A game under way with real clicks from the X server, as a player's
// mouse sends them, about three times a second for the given time. Notes,
// for each click, its age when it reaches the handler (from the X server's
// stamp), and for each tick that moves a target, the time until the X
// server reports that target's frame drawn into the main window.
class FeelBench : public SteppedBench {
 public:
  FeelBench(qt::QtPlatform& platform, Program&, double seconds) : platform_(platform), seconds_(seconds) {}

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

  void Step() override {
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

}  // namespace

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
    doc["floor"] = {{"input_ms", floor.inputMs}, {"input_stamp_ms", floor.inputStampMs}, {"frame_ms", floor.frameMs}};
  };
  if (!PlayBeside(argc, argv, done, seconds) || doc.is_null()) return 1;
  return WriteJson(out, doc) ? 0 : 1;
}

}  // namespace zintar::bench
