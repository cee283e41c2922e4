// What the fast paths of both formats scale by, exact powers of ten as
// doubles, and the rounding of the scaled value, with its error bound.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace launch::formatting {

// 10^0 to 10^22, each exactly a double: 10^p = 5^p * 2^p and 5^22 < 2^53.
inline constexpr int highest_exact_power = 22;
constexpr std::array<double, highest_exact_power + 1> make_exact_powers() {
  std::array<double, highest_exact_power + 1> p{};
  double power = 1;
  for (auto& each : p) {
    each = power;
    power *= 10;
  }
  return p;
}
inline constexpr std::array<double, highest_exact_power + 1> exact_powers = make_exact_powers();

constexpr bool exact_powers_are_exact() {
  std::uint64_t five_p = 1;
  double two_p = 1;
  for (const double power : exact_powers) {
    if (five_p >= std::uint64_t{1} << 53 || power != static_cast<double>(five_p) * two_p) return false;
    five_p *= 5;
    two_p *= 2;
  }
  return true;
}
static_assert(exact_powers_are_exact(), "a power of ten in the table is not exact");

// The fast paths' error bound. They scale |x| by an exact power of ten in
// one multiplication or division of doubles, to y below 2^20: the double
// result is y rounded once, within half an ulp of it, 2^-34 at most. Only
// where the result lies within half_window of a half, n + 1/2, could y lie
// on the other side of it (it cannot in fact: the halves below 2^52 are
// doubles, and rounding is monotonic, so only a result at a half hides the
// side), and only there does the exact path decide; elsewhere the result
// rounds to the integer that y rounds to.
inline constexpr double largest_scaled = 0x1p20;
inline constexpr double scaling_error = 0x1p-34;
inline constexpr double half_window = 0x1p-30;
static_assert(largest_scaled * 0x1p-54 <= scaling_error && scaling_error < half_window);

// The double scaled (0 <= scaled < largest_scaled) rounded to an integer,
// half to even, into n; false, and n undecided, where scaled lies within
// half_window of a half.
[[gnu::always_inline]] inline bool rounded_far_from_half(double scaled, std::int32_t& n) {
  // Adding 2^52 leaves no bits below the point: the sum is rounded half to
  // even, and taking 2^52 away again is exact.
  const double rounded = (scaled + 0x1p52) - 0x1p52;
  n = static_cast<std::int32_t>(rounded);
  return std::fabs(scaled - rounded) < 0.5 - half_window;  // the difference is exact
}

}  // namespace launch::formatting
