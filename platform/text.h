#pragma once
// Number texts the game writes: plain decimal digits with a leading "-"
// when negative, no grouping.

#include <cstdint>
#include <string>

namespace zintar {

// Integer text of a signed 32-bit value.
std::string IntToStr(std::int32_t v);

// Number text of a double: the general format with at most 15 significant
// digits; a whole number below 10^15 gives plain decimal digits.
std::string FloatToStr(double v);

}  // namespace zintar
