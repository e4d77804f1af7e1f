// Number and time texts.

#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace zintar {

// Pure conversions from times and numbers to a millisecond count or a text, pinned at the edges:
// 0.99999999999 of a day rounds up to 86400000 and is held at 86399999.
std::int32_t MillisecondOfDay(double timeOfDay) {
  constexpr double kDayMs = 86400000.0;
  const double ms = std::floor(timeOfDay * kDayMs + 0.5);
  if (!(ms >= 0)) return 0;  // also a time that is no number
  return static_cast<std::int32_t>(std::min(ms, kDayMs - 1));
}

std::string IntToStr(std::int32_t v) { return std::to_string(v); }

std::string FloatToStr(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  if (v == std::trunc(v) && std::fabs(v) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    std::string s = buf;
    // Negative zero is whole too and prints as "-0", so its sign is dropped here.
    return s == "-0" ? "0" : s;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15G", v);
  return buf;
}

}  // namespace zintar
