// Arithmetic with a 64-bit significand for the absolute reaction rating.

#include "stats/extended.h"

#include <bit>
#include <cmath>
#include <limits>

namespace zintar {

namespace {

// An unsigned 128-bit working register made of two 64-bit halves.
struct U128 {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;
};

bool IsZero(const U128& x) { return (x.hi | x.lo) == 0; }

bool Less(const U128& a, const U128& b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }

// a + b modulo 2^128; carry tells whether the true sum reached 2^128.
U128 Add(const U128& a, const U128& b, bool& carry) {
  U128 r;
  r.lo = a.lo + b.lo;
  r.hi = a.hi + b.hi + (r.lo < a.lo ? 1u : 0u);
  carry = Less(r, a);
  return r;
}

// a - b for a >= b.
U128 Sub(const U128& a, const U128& b) {
  U128 r;
  r.lo = a.lo - b.lo;
  r.hi = a.hi - b.hi - (a.lo < b.lo ? 1u : 0u);
  return r;
}

U128 ShiftLeft(const U128& x, int n) {
  if (n == 0) return x;
  if (n >= 128) return {};
  if (n >= 64) return {x.lo << (n - 64), 0};
  return {(x.hi << n) | (x.lo >> (64 - n)), x.lo << n};
}

// x >> n, with the lowest bit set when any bit shifted out was set (the
// sticky bit that keeps rounding honest).
U128 ShiftRightSticky(const U128& x, int n) {
  if (n == 0) return x;
  if (n >= 128) return {0, IsZero(x) ? 0u : 1u};
  U128 r;
  std::uint64_t lost = 0;
  if (n >= 64) {
    r = {0, x.hi >> (n - 64)};
    lost = x.lo | (n > 64 ? x.hi << (128 - n) : 0);
  } else {
    r = {x.hi >> n, (x.lo >> n) | (x.hi << (64 - n))};
    lost = x.lo << (64 - n);
  }
  if (lost != 0) r.lo |= 1;
  return r;
}

int CountLeadingZeros(const U128& x) {
  return x.hi != 0 ? std::countl_zero(x.hi) : 64 + std::countl_zero(x.lo);
}

// The full product of two 64-bit numbers, from 32-bit halves.
U128 Multiply(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
  const std::uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (p00 & 0xFFFFFFFFu) | (mid << 32)};
}

}  // namespace

struct ExtendedOps {
  // The number nearest to m x 2^e, with sticky (when set) standing for
  // non-zero bits below m's lowest.
  static Extended RoundPack(bool negative, U128 m, int e, bool sticky) {
    if (IsZero(m)) return {};
    const int n = CountLeadingZeros(m);
    m = ShiftLeft(m, n);
    e -= n;
    if (sticky) m.lo |= 1;
    std::uint64_t sig = m.hi;
    e += 64;
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    if (m.lo > kHalf || (m.lo == kHalf && (sig & 1) != 0)) {
      ++sig;
      if (sig == 0) {  // rounded up to the next power of two
        sig = kHalf;
        ++e;
      }
    }
    return {negative, sig, e};
  }

  static Extended AddSigned(const Extended& a, bool bNegative, const Extended& b) {
    if (b.IsZero()) return a;
    if (a.IsZero()) return {bNegative, b.significand_, b.exponent_};
    // x is the operand of larger magnitude.
    const bool aLarger = a.exponent_ > b.exponent_ ||
                         (a.exponent_ == b.exponent_ && a.significand_ >= b.significand_);
    const Extended& x = aLarger ? a : b;
    const Extended& y = aLarger ? b : a;
    const bool xNegative = aLarger ? a.negative_ : bNegative;
    const bool yNegative = aLarger ? bNegative : a.negative_;
    const U128 xm{x.significand_, 0};
    const long long gap = static_cast<long long>(x.exponent_) - y.exponent_;
    const U128 ym = ShiftRightSticky(U128{y.significand_, 0}, gap > 128 ? 128 : static_cast<int>(gap));
    const int e = x.exponent_ - 64;
    if (xNegative == yNegative) {
      bool carry = false;
      U128 sum = Add(xm, ym, carry);
      if (!carry) return RoundPack(xNegative, sum, e, false);
      const bool lost = (sum.lo & 1) != 0;
      sum = ShiftRightSticky(sum, 1);
      sum.hi |= std::uint64_t{1} << 63;
      return RoundPack(xNegative, sum, e + 1, lost);
    }
    const U128 diff = Sub(xm, ym);
    if (IsZero(diff)) return {};
    return RoundPack(xNegative, diff, e, false);
  }

  static Extended Mul(const Extended& a, const Extended& b) {
    if (a.IsZero() || b.IsZero()) return {};
    return RoundPack(a.negative_ != b.negative_, Multiply(a.significand_, b.significand_),
                     a.exponent_ + b.exponent_, false);
  }

  static Extended Div(const Extended& a, const Extended& b) {
    if (a.IsZero() || b.IsZero()) return {};
    // Long division: 66 quotient bits of a's significand over b's, the
    // first worth 2^65, and whether anything remains.
    const U128 divisor{0, b.significand_};
    U128 r{0, a.significand_};
    U128 q;
    for (int i = 0; i < 66; ++i) {
      q = ShiftLeft(q, 1);
      if (!Less(r, divisor)) {
        r = Sub(r, divisor);
        q.lo |= 1;
      }
      r = ShiftLeft(r, 1);
    }
    return RoundPack(a.negative_ != b.negative_, q, a.exponent_ - b.exponent_ - 65, !IsZero(r));
  }
};

Extended Extended::FromInt(std::int64_t v) {
  if (v == 0) return {};
  const bool negative = v < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  const int n = std::countl_zero(magnitude);
  return {negative, magnitude << n, -n};
}

Extended Extended::FromDouble(double v) {
  if (v == 0.0 || !std::isfinite(v)) return {};
  int e = 0;
  const double m = std::frexp(std::fabs(v), &e);  // in [0.5, 1)
  // m x 2^64 is a whole number below 2^64 with its top bit set.
  const auto sig = static_cast<std::uint64_t>(std::ldexp(m, 64));
  return {v < 0, sig, e - 64};
}

Extended operator+(const Extended& a, const Extended& b) { return ExtendedOps::AddSigned(a, b.negative_, b); }

Extended operator-(const Extended& a, const Extended& b) { return ExtendedOps::AddSigned(a, !b.negative_, b); }

Extended operator*(const Extended& a, const Extended& b) { return ExtendedOps::Mul(a, b); }

Extended operator/(const Extended& a, const Extended& b) { return ExtendedOps::Div(a, b); }

std::int64_t Extended::TruncToInt64() const {
  if (IsZero() || exponent_ <= -64) return 0;
  if (exponent_ >= 0) {
    // At least 2^63 in magnitude: only -2^63 itself is in range.
    return negative_ ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  }
  const auto magnitude = static_cast<std::int64_t>(significand_ >> -exponent_);
  return negative_ ? -magnitude : magnitude;
}

}  // namespace zintar
