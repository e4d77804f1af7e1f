#pragma once
// The extended precision in which the absolute reaction rating has always
// been computed: a binary floating-point number with a 64-bit significand
// and the exponent range of the x87 extended format, every result rounded
// to the nearest representable value, ties to even.
//
// Boost.Multiprecision's cpp_bin_float does the arithmetic in integers, so
// the rating comes out the same with every compiler and on every machine,
// including those whose `long double` is a plain double. Expression
// templates are off: each operation rounds once, in the order written.

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cstdint>

namespace zintar {

using Extended = boost::multiprecision::number<
    boost::multiprecision::cpp_bin_float<64, boost::multiprecision::digit_base_2, void, std::int16_t, -16382, 16383>,
    boost::multiprecision::et_off>;

// Toward zero; values beyond the 64-bit range give its nearer end, and a
// NaN gives 0.
std::int64_t TruncToInt64(const Extended& x);

}  // namespace zintar
