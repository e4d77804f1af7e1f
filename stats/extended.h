#pragma once
// A binary floating-point number with a 64-bit significand whose every
// result is rounded to the nearest representable value, ties to even: the
// extended precision in which the absolute reaction rating has always been
// computed. It is done in integers, so the rating comes out the same with
// every compiler and on every machine, whatever `long double` is there.
//
// Only what the rating needs: exact conversion from integers and doubles,
// the four operations and truncation toward zero. There are no infinities,
// NaNs or subnormal numbers; the exponent is a plain int, far wider than
// the game's figures need.

#include <cstdint>

namespace zintar {

class Extended {
 public:
  Extended() = default;  // zero

  static Extended FromInt(std::int64_t v);
  // Exact: a double's 53-bit significand fits. Only finite values.
  static Extended FromDouble(double v);

  friend Extended operator+(const Extended& a, const Extended& b);
  friend Extended operator-(const Extended& a, const Extended& b);
  friend Extended operator*(const Extended& a, const Extended& b);
  // A zero divisor gives zero; the callers rule it out.
  friend Extended operator/(const Extended& a, const Extended& b);

  // Toward zero; values beyond the 64-bit range give its nearer end.
  std::int64_t TruncToInt64() const;

  // The value is (-1)^Negative() x Significand() x 2^Exponent(); a
  // non-zero significand has its top bit set.
  bool IsZero() const { return significand_ == 0; }
  bool Negative() const { return negative_; }
  std::uint64_t Significand() const { return significand_; }
  int Exponent() const { return exponent_; }

 private:
  Extended(bool negative, std::uint64_t significand, int exponent)
      : negative_(negative), significand_(significand), exponent_(exponent) {}
  friend struct ExtendedOps;

  bool negative_ = false;
  std::uint64_t significand_ = 0;
  int exponent_ = 0;
};

}  // namespace zintar
