// Whole numbers from the reaction rating's extended-precision values.

#include "stats/extended.h"

#include <limits>

namespace zintar {

std::int64_t TruncToInt64(const Extended& x) {
  using Limits = std::numeric_limits<std::int64_t>;
  if (boost::multiprecision::isnan(x)) return 0;
  // -2^63 is the one value of that magnitude in range; 2^63 is not.
  static const Extended kTwoTo63 = -Extended(Limits::min());
  if (x >= kTwoTo63) return Limits::max();
  if (x <= -kTwoTo63) return Limits::min();
  return boost::multiprecision::trunc(x).convert_to<std::int64_t>();
}

}  // namespace zintar
