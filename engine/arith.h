#pragma once
// Signed 32-bit arithmetic that wraps on overflow as the game's figures
// always have, written so that it is never undefined behaviour in C++.

#include <cstdint>

namespace zintar::i32 {

inline std::int32_t Add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t Sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t Mul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
// Integer division truncating toward zero; the one quotient that does not
// fit (INT32_MIN / -1) wraps to INT32_MIN. The caller rules out b == 0.
inline std::int32_t Div(std::int32_t a, std::int32_t b) {
  if (b == -1) return Sub(0, a);
  return a / b;
}

}  // namespace zintar::i32
