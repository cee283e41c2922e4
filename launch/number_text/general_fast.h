// "%g": six significant digits, the exponent with a sign and three digits.
// The fast path, inline where a line is put together: |x| scaled by an
// exact power of ten in doubles (scaling.h) for the decimal exponents -17
// to 27; the rest, and the results a hair from a half, in general.cpp.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "number_text/digits.h"
#include "number_text/scaling.h"

namespace launch {
namespace formatting {

// The exact path: every double.
char* write_general_exactly(char* out, double value);

// The binary exponents e whose decimal exponent k (the magnitudes from
// 2^e to 2^(e+1) have two) has 5 - k within the exact powers: k from -17
// to 27.
inline constexpr int lowest_scaled_exponent = -56;
inline constexpr int highest_scaled_exponent = 89;

// 10^|5 - k| for the decimal exponents k of the fast path: a factor for k
// up to 5, a divisor above.
inline constexpr int lowest_scaled_k = 5 - highest_exact_power;
constexpr std::array<double, 2 * highest_exact_power + 1> make_scaling_powers() {
  std::array<double, 2 * highest_exact_power + 1> p{};
  for (int i = 0; i < static_cast<int>(p.size()); ++i) {
    // The index is at most highest_exact_power, the table's last: evaluated
    // at compile time, an access past it would not compile.
    // cppcheck-suppress containerOutOfBounds
    p[i] = exact_powers[i <= highest_exact_power ? highest_exact_power - i : i - highest_exact_power];
  }
  return p;
}
inline constexpr std::array<double, 2 * highest_exact_power + 1> scaling_powers = make_scaling_powers();
static_assert(scaling_powers[5 - lowest_scaled_k] == 1 && scaling_powers[0] == 1e22 &&
              scaling_powers[6 - lowest_scaled_k] == 10);

// The decimal exponent of the magnitudes of one binary exponent: guess,
// and one more from the magnitude whose bits are threshold on.
struct DecimalExponent {
  std::uint64_t threshold;
  std::ptrdiff_t guess;
};
// From lowest_scaled_exponent on; made and proved in general.cpp.
extern const std::array<DecimalExponent, highest_scaled_exponent - lowest_scaled_exponent + 1>
    scaled_decimal_exponents;

// "e+006", "e-005", "e-310": a sign and three digits.
inline std::uint64_t exponent_text(std::ptrdiff_t exponent) {
  const std::uint64_t sign = exponent < 0 ? std::uint64_t{'-'} : std::uint64_t{'+'};
  const std::uint32_t digits = three_digit_texts[exponent < 0 ? -exponent : exponent];
  return 'e' | (sign << 8) | (std::uint64_t{digits} << 16);
}

// digits (100000 to 999999) times 10^(exponent - 5) as "%g" writes it,
// without the trailing zeros of the six digits, and the point with them.
inline char* put_general(char* out, std::uint32_t digits, std::ptrdiff_t exponent) {
  const std::uint64_t values = six_digit_values(digits);
  // The first digit is not zero: __builtin_clzll needs no case for zero,
  // which std::countl_zero would test for.
  const auto kept = static_cast<std::ptrdiff_t>((71u - static_cast<unsigned>(__builtin_clzll(values))) / 8);
  const std::uint64_t text = values + zero_digits;
  const std::ptrdiff_t x = exponent;
  if (x >= 0 && x <= 5) {  // ddd.ddd: x + 1 digits before the point
    put_word(out, text);
    put_word(out + x + 2, text >> (8 * x + 8));
    out[x + 1] = '.';
    return out + (kept > x + 1 ? kept + 1 : x + 1);
  }
  if (x >= -4 && x < 0) {  // 0.000ddd: -x - 1 zeros after the point
    put_word(out, (zero_digits & ~std::uint64_t{0xFF00}) | (std::uint64_t{'.'} << 8));  // "0.000000"
    put_word(out + 1 - x, text);
    return out + 1 - x + kept;
  }
  put_word(out, text);  // d.ddddde-XXX
  put_word(out + 2, text >> 8);
  out[1] = '.';
  out += kept > 1 ? kept + 1 : 1;
  put_word(out, exponent_text(x));
  return out + 5;
}

}  // namespace formatting

// General: "%g" with six significant digits, the exponent written with a
// sign and at least three digits ("1e-005"), and "inf", "-inf", "nan".
// Writes into out (number_text_max bytes) and returns the end.
[[gnu::always_inline]] inline char* write_general(char* out, double value) {
  using namespace formatting;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t magnitude_bits = bits & ~sign_bit;
  // Zero, the subnormals, inf and nan are outside the range too.
  const auto index = static_cast<std::uint32_t>(magnitude_bits >> 52) - (1023 + lowest_scaled_exponent);
  if (index >= scaled_decimal_exponents.size()) return write_general_exactly(out, value);
  const DecimalExponent& decimal = scaled_decimal_exponents[index];
  std::ptrdiff_t k = decimal.guess + (magnitude_bits >= decimal.threshold ? 1 : 0);
  // magnitude * 10^(5 - k), in [10^5, 10^6), rounded once.
  const double magnitude = std::bit_cast<double>(magnitude_bits);
  const double power = scaling_powers[k - lowest_scaled_k];
  const double scaled = k <= 5 ? magnitude * power : magnitude / power;
  std::int32_t digits;
  if (!rounded_far_from_half(scaled, digits)) return write_general_exactly(out, value);
  const bool carry = digits == 1000000;  // 9.999995 and up: 10.0000
  k += carry ? 1 : 0;
  *out = '-';
  return put_general(out + (bits >> 63), carry ? 100000 : static_cast<std::uint32_t>(digits), k);
}

}  // namespace launch
