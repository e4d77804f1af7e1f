// The long run: whole games back to back in one game process, with the
// process's memory and the statistics window's first paint after each.

#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/timing/bench_common.h"
#include "bench/timing/bench_system.h"
#include "engine/game.h"
#ifdef ZINTAR_BENCH_LINUX
#include "bench/timing/alloc_count.h"
#endif

namespace zintar::bench {
namespace {

// Whole games back to back in one game process, as a player who plays on
// and on: the first started with a click on the start picture once the
// credits window is closed, each next one with the menu command "Старт"
// once the statistics window of the one before has been painted and
// closed. Meanwhile a player clicks a visible target twice a second. For
// each game: the time from game over (the start picture shown again) to
// the statistics window's first paint, and the memory the process holds at
// that paint and once the window is closed again.
class LongRunBench : public SteppedBench {
 public:
  LongRunBench(qt::QtPlatform& platform, Program& program, int games)
      : platform_(platform), program_(program), games_(games) {}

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
  void Step() override {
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
  QWidget* bstart_ = nullptr;
  QWidget* statistic_ = nullptr;
  std::array<QWidget*, 9> panels_{};
  bool playing_ = false;
  std::int64_t startNs_ = 0, gameOverNs_ = 0, paintNs_ = 0, nextClickNs_ = 0;
  long rssAtStatisticsKb_ = 0, heapAtStatisticsKb_ = 0;
  unsigned clickSeed_ = 1;
  std::vector<ordered_json> results_;
};

}  // namespace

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

}  // namespace zintar::bench
