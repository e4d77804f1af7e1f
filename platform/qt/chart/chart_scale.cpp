// Round axis ranges and tick steps.

#include "platform/qt/chart/chart_scale.h"

#include <algorithm>
#include <cmath>

namespace zintar::qt {

// Scales a value to a mantissa from 1 up to 10, then snaps it to 1, 2, 5 or 10; both axis scales
// take their steps from this, while PositionStep climbs the same series by itself.
double RoundNumber(double x, bool up) {
  // Written negated so that NaN also yields 1.
  if (!(x > 0)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(x)));
  const double q = x / power;  // 1 <= q < 10
  double r;
  if (up)
    r = q <= 1 ? 1 : q <= 2 ? 2 : q <= 5 ? 5 : 10;
  else
    r = q < 1.5 ? 1 : q < 3 ? 2 : q < 7 ? 5 : 10;
  return r * power;
}

AxisScale RoundScale(double lo, double hi, int ticks) {
  if (hi <= lo) hi = lo + 1;
  const double range = RoundNumber(hi - lo, true);
  // For 0..64 with 5 ticks, range is 100, and 100 / 4 = 25 rounds to 20.
  const double step = RoundNumber(range / std::max(1, ticks - 1), false);
  return {std::floor(lo / step) * step, std::ceil(hi / step) * step, step};
}

AxisScale ScaleWithin(double lo, double hi, int ticks) {
  if (hi <= lo) hi = lo + 1e-9;
  return {lo, hi, RoundNumber((hi - lo) / std::max(1, ticks - 1), false)};
}

double PositionStep(int count, int rows) {
  // At least one row guarantees the endless loop below a step that fits.
  rows = std::max(1, rows);
  double step = 1;
  for (double power = 1;; power *= 10)
    for (const double m : {1.0, 2.0, 5.0}) {
      step = m * power;
      // With 30 bars and 8 rows, 30 and 15 are too many, so step 5 gives 6.
      if (count / step <= rows) return step;
    }
}

}  // namespace zintar::qt
