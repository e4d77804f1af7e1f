#pragma once
// The controls of the virtual-time platform's windows: each keeps its
// rectangle, visibility and contents as written; a label's width follows
// its text as "MS Sans Serif" 8 point would set it. Chart series keep
// their points.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/design.h"
#include "platform/platform.h"

namespace zintar::sim {

// What every control of a simulated window is: its design and the
// rectangle and visibility written to it.
class SimControl : public virtual Control {
 public:
  explicit SimControl(const ControlDesign& d)
      : design_(d), left_(d.left), top_(d.top), width_(d.width), height_(d.height), visible_(d.visible) {}
  const std::string& Name() const override { return design_.name; }
  int Left() const override { return left_; }
  int Top() const override { return top_; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetLeft(int v) override { left_ = v; }
  void SetTop(int v) override { top_ = v; }
  void SetWidth(int v) override { width_ = v; }
  void SetHeight(int v) override { height_ = v; }
  bool Visible() const override { return visible_; }
  void SetVisible(bool v) override { visible_ = v; }
  const ControlDesign& Design() const { return design_; }

 private:
  const ControlDesign& design_;
  int left_, top_, width_, height_;
  bool visible_;
};

// The control a design asks for: a text control, a memo, a progress bar,
// or a plain control (pictures, page controls, charts).
std::unique_ptr<Control> MakeControl(const ControlDesign& d);

class SimSeries final : public ChartSeries {
 public:
  void Clear() override { points_.clear(); }
  void Add(double value, std::string_view label, Colour colour) override {
    points_.push_back({value, std::string(label), colour});
  }
  std::vector<SeriesPoint> Points() const override { return points_; }

 private:
  std::vector<SeriesPoint> points_;
};

}  // namespace zintar::sim
