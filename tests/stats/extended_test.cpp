// The 64-bit-significand arithmetic behind the absolute reaction rating:
// exact where the result fits, rounded to nearest with ties to even where
// it does not, and bit for bit the x87 extended precision where the
// compiler's long double is that format.

#include "stats/extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "stats/analysis.h"

namespace zintar {
namespace {

struct Bits {
  bool negative;
  std::uint64_t significand;
  int exponent;
  friend bool operator==(const Bits&, const Bits&) = default;
};

// The value is (-1)^negative x significand x 2^exponent, a non-zero
// significand having its top bit set; zero is all zeros.
Bits BitsOf(const Extended& x) {
  if (x == 0) return {false, 0, 0};
  int e = 0;
  const Extended m = boost::multiprecision::frexp(boost::multiprecision::abs(x), &e);  // in [0.5, 1)
  return {x < 0, boost::multiprecision::ldexp(m, 64).convert_to<std::uint64_t>(), e - 64};
}

std::ostream& operator<<(std::ostream& os, const Bits& b) {
  return os << (b.negative ? "-" : "+") << std::hex << b.significand << std::dec << "p" << b.exponent;
}

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

TEST(Extended, IntegersAndDoublesConvertExactly) {
  EXPECT_EQ(BitsOf(Extended(1)), (Bits{false, kTop, -63}));
  EXPECT_EQ(BitsOf(Extended(-3)), (Bits{true, 0xC000000000000000u, -62}));
  EXPECT_EQ(BitsOf(Extended(std::numeric_limits<std::int64_t>::min())), (Bits{true, kTop, 0}));
  EXPECT_EQ(BitsOf(Extended(std::numeric_limits<std::int64_t>::max())), (Bits{false, 0xFFFFFFFFFFFFFFFEu, -1}));
  // The double nearest 1.1 is 0x1.199999999999Ap0, a hair above 1.1.
  EXPECT_EQ(BitsOf(Extended(1.1)), (Bits{false, 0x8CCCCCCCCCCCD000u, -63}));
  EXPECT_EQ(Extended(0), 0);
  EXPECT_EQ(Extended(0.0), 0);
}

TEST(Extended, RoundsToNearestWithTiesToEven) {
  const Extended twoTo63 = Extended(std::int64_t{1} << 62) * Extended(2);
  const Extended half = Extended(0.5);
  // 2^63 + 1/2 lies halfway between 2^63 and 2^63 + 1: the even one wins.
  EXPECT_EQ(BitsOf(twoTo63 + half), (Bits{false, kTop, 0}));
  // 2^63 + 1 + 1/2: halfway between an odd and an even neighbour.
  const Extended odd = Extended(std::numeric_limits<std::int64_t>::max()) + Extended(2);
  EXPECT_EQ(BitsOf(odd), (Bits{false, kTop + 1, 0}));
  EXPECT_EQ(BitsOf(odd + half), (Bits{false, kTop + 2, 0}));
  // Taking away 0.3, less than half a unit in the last place and 65 bits
  // below the top, leaves the odd neighbour: the exact 2^63 + 0.7 is nearer
  // to it than to the even one below.
  EXPECT_EQ(BitsOf(odd - Extended(0.3)), (Bits{false, kTop + 1, 0}));
  EXPECT_EQ(BitsOf(-odd + Extended(0.3)), (Bits{true, kTop + 1, 0}));
  // Just above halfway rounds up, just below rounds down.
  EXPECT_EQ(BitsOf(twoTo63 + Extended(0.75)), (Bits{false, kTop + 1, 0}));
  EXPECT_EQ(BitsOf(twoTo63 + Extended(0.25)), (Bits{false, kTop, 0}));
  // 1/3 = 0.AAAA... in binary: the 64 bits kept end in 1010, the rest
  // (1010...) is above half, so the last bit rounds up.
  EXPECT_EQ(BitsOf(Extended(1) / Extended(3)), (Bits{false, 0xAAAAAAAAAAAAAAABu, -65}));
  // 1/7 = 0.001001...: the 64 bits kept end in 1001, the rest (00100...)
  // is below half, so they stay.
  EXPECT_EQ(BitsOf(Extended(1) / Extended(7)), (Bits{false, 0x9249249249249249u, -66}));
  // Rounding up can carry into a new power of two: (2^64 - 1/2) rounds to 2^64.
  const Extended allOnes = odd * Extended(2) - Extended(3);  // 2^64 - 1, exact
  EXPECT_EQ(BitsOf(allOnes), (Bits{false, 0xFFFFFFFFFFFFFFFFu, 0}));
  EXPECT_EQ(BitsOf(allOnes + half), (Bits{false, kTop, 1}));
}

TEST(Extended, SignsAndCancellation) {
  const Extended a = Extended(5), b = Extended(7);
  EXPECT_EQ(BitsOf(a - b), BitsOf(Extended(-2)));
  EXPECT_EQ(BitsOf(b - a), BitsOf(Extended(2)));
  EXPECT_EQ(BitsOf(a - a), (Bits{false, 0, 0}));
  EXPECT_EQ(BitsOf(Extended(-6) * Extended(7)), BitsOf(Extended(-42)));
  EXPECT_EQ(BitsOf(Extended(-42) / Extended(-7)), BitsOf(Extended(6)));
  // A zero divisor gives an infinity, as in IEEE arithmetic; the rating
  // never divides by zero.
  EXPECT_TRUE(boost::multiprecision::isinf(a / Extended()));
  EXPECT_GT(a / Extended(), 0);
  EXPECT_LT(-a / Extended(), 0);
  // Far apart: the small one is far below the last kept bit, either way.
  const Extended big = Extended(std::int64_t{1} << 62);
  EXPECT_EQ(BitsOf(big - Extended(1e-30)), BitsOf(big));
  EXPECT_EQ(BitsOf(big + Extended(1e-30)), BitsOf(big));
  // One unit in the last place below 2^62 is a quarter.
  EXPECT_EQ(BitsOf(big - Extended(0.25)), (Bits{false, 0xFFFFFFFFFFFFFFFFu, -2}));
}

TEST(Extended, TruncatesTowardZeroAndSaturates) {
  struct Case {
    Extended value;
    std::int64_t expected;
  };
  const Case cases[] = {
      {Extended(67.99), 67},
      {Extended(-162.76), -162},
      {Extended(0.999), 0},
      {Extended(-0.5), 0},
      {Extended(std::numeric_limits<std::int64_t>::min()), std::numeric_limits<std::int64_t>::min()},
      {Extended(1e30), std::numeric_limits<std::int64_t>::max()},
      {Extended(-1e30), std::numeric_limits<std::int64_t>::min()},
      {Extended(1e-30), 0},
      {Extended(1) / Extended(), std::numeric_limits<std::int64_t>::max()},
      {Extended() / Extended(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TruncToInt64(c.value), c.expected);
}

#if LDBL_MANT_DIG == 64
// Where long double is the x87 extended format, the native arithmetic is
// the reference: every operation must give the same bits.

Bits BitsOf(long double x) {
  if (x == 0) return {false, 0, 0};
  int e = 0;
  const long double m = std::frexp(std::fabs(x), &e);
  return {x < 0, static_cast<std::uint64_t>(std::ldexp(m, 64)), e - 64};
}

// Deterministic operands: a fixed linear congruential sequence.
class Sequence {
 public:
  std::uint64_t Next() {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return state_ >> 11;
  }
  std::int64_t Int(std::int64_t span) { return static_cast<std::int64_t>(Next() % (2 * span + 1)) - span; }
  double Double() {
    const double m = static_cast<double>(Next()) / 9007199254740992.0;  // [0, 1)
    return std::ldexp(Next() % 2 ? -m : m, static_cast<int>(Next() % 80) - 40);
  }

 private:
  std::uint64_t state_ = 20240601;
};

TEST(Extended, MatchesNativeExtendedPrecisionOnASweep) {
  Sequence seq;
  for (int i = 0; i < 60000; ++i) {
    // Operands with full 64-bit significands, made by one rounded step.
    const std::int64_t ia = seq.Int(std::int64_t{1} << 40), ib = seq.Int(1000003) | 1;
    const double da = seq.Double(), db = seq.Double();
    const long double na = static_cast<long double>(ia) / static_cast<long double>(ib) + static_cast<long double>(da);
    const Extended xa = Extended(ia) / Extended(ib) + Extended(da);
    const long double nb = static_cast<long double>(db) * static_cast<long double>(ia);
    const Extended xb = Extended(db) * Extended(ia);
    ASSERT_EQ(BitsOf(xa), BitsOf(na)) << i;
    ASSERT_EQ(BitsOf(xb), BitsOf(nb)) << i;
    ASSERT_EQ(BitsOf(xa + xb), BitsOf(na + nb)) << i;
    ASSERT_EQ(BitsOf(xa - xb), BitsOf(na - nb)) << i;
    ASSERT_EQ(BitsOf(xa * xb), BitsOf(na * nb)) << i;
    if (nb != 0) {
      ASSERT_EQ(BitsOf(xa / xb), BitsOf(na / nb)) << i;
    }
    ASSERT_EQ(TruncToInt64(xa), static_cast<std::int64_t>(na)) << i;
  }
}

// The rating computed the way the x87 unit computes it.
std::int32_t NativeAbsoluteReaction(std::int32_t sum, std::int32_t unhit, std::int32_t hits, std::int32_t ce) {
  const long double product = static_cast<long double>(
      static_cast<std::int32_t>(static_cast<std::uint32_t>(ce) * static_cast<std::uint32_t>(unhit)));
  const long double term = (product * static_cast<long double>(1.1) + sum) * 100 / hits / ce;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(100 - term));
}

TEST(Extended, AbsoluteReactionMatchesNativeExtendedPrecision) {
  Sequence seq;
  for (std::int32_t hits = 1; hits <= 249; ++hits) {
    for (std::int32_t unhit = -40; unhit <= 300; unhit += 7) {
      const std::int32_t sums[] = {
          0, hits, hits * 12, hits * 246, static_cast<std::int32_t>(seq.Int(500000)), -999999 + hits};
      for (std::int32_t sum : sums) {
        ASSERT_EQ(AbsoluteReactionOf(sum, unhit, hits, 246), NativeAbsoluteReaction(sum, unhit, hits, 246))
            << sum << " " << unhit << " " << hits;
      }
    }
  }
}
#endif

}  // namespace
}  // namespace zintar
