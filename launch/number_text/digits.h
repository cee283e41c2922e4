// Decimal digits made three at a time from a table, or four or eight at a
// time in one 64-bit word, one a byte, and stored whole; and the texts of
// the values that are not finite.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "number_text/digit_tables.h"

namespace launch::formatting {

inline constexpr std::uint64_t zero_digits = 0x3030303030303030;  // '0' in every byte

// Digits are the values 0 to 9, one a byte, the first in the lowest byte:
// the order they are stored in. Each step divides several lanes at once by
// a multiply and a shift that are exact on their range (n < 10^4 by 100,
// n < 10^2 by 10). Inlined wherever used: a call would cost a quarter of
// their time.

// The two digits of each 16-bit lane (below 100) of pairs.
[[gnu::always_inline]] inline std::uint64_t digits_of_pairs(std::uint64_t pairs) {
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;
  return tens | ((pairs - tens * 10) << 8);
}

// The four digits of n < 10^4.
[[gnu::always_inline]] inline std::uint64_t four_digits(std::uint32_t n) {
  return digits_of_pairs((n / 100) | (std::uint64_t{n % 100} << 16));
}

// The eight digits of n < 10^8.
[[gnu::always_inline]] inline std::uint64_t eight_digits(std::uint32_t n) {
  const std::uint64_t fours = (n / 10000) | (std::uint64_t{n % 10000} << 32);
  const std::uint64_t hundreds = ((fours * 10486) >> 20) & 0x0000007F0000007F;
  return digits_of_pairs(hundreds | ((fours - hundreds * 100) << 16));
}

// The six digits of n < 10^6, from two table loads.
[[gnu::always_inline]] inline std::uint64_t six_digit_values(std::uint32_t n) {
  return three_digit_values[n / 1000] | std::uint64_t{three_digit_values[n % 1000]} << 24;
}

// The six digits of n < 10^6 as text.
[[gnu::always_inline]] inline std::uint64_t six_digit_text(std::uint32_t n) {
  return three_digit_texts[n / 1000] | std::uint64_t{three_digit_texts[n % 1000]} << 24;
}

// Stores the eight bytes of word, the lowest first, whatever the byte
// order. A text's last word may reach past its end: those bytes are
// overwritten by what follows, or are not part of the text.
inline void put_word(char* out, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &word, 8);
  } else {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(word >> (8 * i));
  }
}

// The count digits of a digits word without their leading zeros ("0" for
// zero).
inline char* put_significant(char* out, std::uint64_t digits, unsigned count) {
  const unsigned leading_zeros = std::min(static_cast<unsigned>(std::countr_zero(digits)) / 8, count - 1);
  put_word(out, (digits + zero_digits) >> (8 * leading_zeros));
  return out + count - leading_zeros;
}

// The digits of n < 10^16 without its leading zeros; a run's values mostly
// have four at most.
inline char* put_integer(char* out, std::uint64_t n) {
  constexpr std::uint32_t ten_to_8 = 100000000;
  if (n < 10000) return put_significant(out, four_digits(static_cast<std::uint32_t>(n)), 4);
  if (n < ten_to_8) return put_significant(out, eight_digits(static_cast<std::uint32_t>(n)), 8);
  out = put_significant(out, eight_digits(static_cast<std::uint32_t>(n / ten_to_8)), 8);
  put_word(out, eight_digits(static_cast<std::uint32_t>(n % ten_to_8)) + zero_digits);
  return out + 8;
}

inline char* put_text(char* out, const char* text) {
  return std::copy(text, text + std::strlen(text), out);
}

// Whatever the sign bit of a NaN, it reads "nan": what a reader of the file
// or the trace needs to know is that the value is not a number.
inline char* write_non_finite(char* out, double value) {
  return put_text(out, std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf"));
}

inline constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t infinity_bits = 0x7FF0000000000000;
inline constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << 52) - 1;

}  // namespace launch::formatting
