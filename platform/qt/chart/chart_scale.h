#pragma once
// The scales of a chart's axes: round ranges and tick steps for the values
// a chart holds, and the whole-number steps of a bar chart's positions.

namespace zintar::qt {

// An axis from min to max with ticks and grid lines at every multiple of
// step inside it.
struct AxisScale {
  double min = 0;
  double max = 1;
  double step = 1;
  friend bool operator==(const AxisScale&, const AxisScale&) = default;
};

// A round number near x of the form 1, 2 or 5 times a power of ten: the
// next one up when rounding up, else the nearest.
double RoundNumber(double x, bool up);

// The range lo..hi widened to whole steps of a round size, with about
// `ticks` ticks (at least 2): 0..64 with 5 ticks becomes 0..80 by 20.
AxisScale RoundScale(double lo, double hi, int ticks);

// A round step for a range that stays as it is (a zoomed axis), with about
// `ticks` ticks.
AxisScale ScaleWithin(double lo, double hi, int ticks);

// The step between labelled bar positions: 1, 2, 5, 10 ... so that `count`
// bars need at most `rows` labels.
double PositionStep(int count, int rows);

}  // namespace zintar::qt
