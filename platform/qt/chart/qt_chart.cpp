// The statistics charts as controls: each series keeps its points in the
// chart view, which draws them.

#include "platform/qt/chart/qt_chart.h"

#include <string>
#include <vector>

namespace zintar::qt {

namespace {

// One series of a chart: the design's series number `index` of its view.
class QtSeries final : public ChartSeries {
 public:
  QtSeries(ChartView& view, std::size_t index, const SeriesDesign& design)
      : view_(view), index_(index), design_(design) {}
  void Clear() override {
    view_.Points(index_).clear();
    view_.Changed();
  }
  // The report adds hundreds of points in one go: the view fits its axes
  // to them once, when it is next drawn or asked.
  void Add(double value, std::string_view label, Colour colour) override {
    view_.Points(index_).push_back({value, std::string(label), colour});
    view_.Changed();
  }
  std::vector<SeriesPoint> Points() const override { return view_.Points(index_); }
  const SeriesDesign& Design() const { return design_; }

 private:
  ChartView& view_;
  std::size_t index_;
  const SeriesDesign& design_;
};

class QtChart final : public QtControl {
 public:
  QtChart(const ControlDesign& d, ChartView* view) : QtControl(d, view) {
    for (std::size_t i = 0; i < d.chart.series.size(); ++i)
      series_.push_back(std::make_unique<QtSeries>(*view, i, d.chart.series[i]));
  }

  ChartSeries* FindSeries(std::string_view name) override {
    for (auto& s : series_)
      if (s->Design().name == name) return s.get();
    return nullptr;
  }

 private:
  std::vector<std::unique_ptr<QtSeries>> series_;
};

}  // namespace

std::unique_ptr<QtControl> MakeChart(const ControlDesign& design, ChartView* view) {
  return std::make_unique<QtChart>(design, view);
}

}  // namespace zintar::qt
