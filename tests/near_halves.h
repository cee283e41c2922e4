// Doubles whose value times a power of ten lies exactly halfway between two
// integers, or a chosen hair from it: the cases where a formatter's rounding
// is hardest to get right.
#pragma once

#include <cmath>
#include <cstdint>

namespace testing_support {

// The inverse of an odd number modulo 2^64 (Newton's iteration).
inline std::uint64_t inverse_mod_2_64(std::uint64_t odd) {
  std::uint64_t inverse = odd;  // right to 3 bits; each step doubles them
  for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
  return inverse;
}

// The double m * 2^(e - 52), 2^52 <= m < 2^53, whose value * 10^p
// (0 <= p <= 27) lies d / 2^s above a half, s = 52 - e - p, for
// 1 <= s <= 52: value * 10^p = m * 5^p / 2^s, so m * 5^p = 2^(s-1) + d
// (mod 2^s) fixes the low s bits of m; high gives the others.
inline double near_half(int p, int e, std::int64_t d, std::uint64_t high) {
  const int s = 52 - e - p;
  std::uint64_t five_p = 1;
  for (int i = 0; i < p; ++i) five_p *= 5;
  const std::uint64_t mask = (std::uint64_t{1} << s) - 1;
  const std::uint64_t target = (std::uint64_t{1} << (s - 1)) + static_cast<std::uint64_t>(d);
  const std::uint64_t low = (target * inverse_mod_2_64(five_p)) & mask;
  const std::uint64_t m = (high << s | low | std::uint64_t{1} << 52) & ((std::uint64_t{1} << 53) - 1);
  return std::ldexp(static_cast<double>(m), e - 52);
}

}  // namespace testing_support
