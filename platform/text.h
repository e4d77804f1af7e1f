#pragma once
// Number texts the game writes: plain decimal digits with a leading "-"
// when negative, no grouping.

#include <cstdint>
#include <string>

namespace zintar {

// Integer text of a signed 32-bit value.
std::string IntToStr(std::int32_t v);

// The millisecond of the day that a time of day (a fraction of a day)
// stands for, rounded to the nearest and kept within the day: the time
// texts of every adapter start from it.
std::int32_t MillisecondOfDay(double timeOfDay);

// Number text of a double: the general format with at most 15 significant
// digits; a whole number below 10^15 gives plain decimal digits.
std::string FloatToStr(double v);

}  // namespace zintar
