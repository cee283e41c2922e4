// The two ways this project turns a double into text. Every number on every
// channel goes through here, so the digits are the same on each platform.
#pragma once

#include <cstddef>

// Both formats are an exactly rounded decimal: the value times a power of
// ten, rounded to an integer half to even, which is what the C library's
// printf gives. "%lf" (fixed.cpp) splits the value at the point and
// multiplies the bits after it by 10^6, exactly, in 128 bits (wide.h).
// "%g" (general.cpp) finds the decimal exponent k at once from a table
// (tables.h), multiplies by 10^(5 - k) held to 64 bits (rounded down), and
// looks at the bits below the six digits: only when they lie within the
// product's error of one half is the exact value asked whether it is a tie
// (and, a hair from one, the exact digits taken from std::to_chars). Digits
// are made four or eight at a time (digits.h).

namespace launch {

// The longest text of each format, that of -DBL_MAX: for "%lf" a sign,
// 309 integer digits, the point and six decimals; for "%g"
// "-1.79769e+308". The man pages' disk use follows from these.
inline constexpr std::size_t fixed_text_longest = 317;
inline constexpr std::size_t general_text_longest = 13;

// Enough for "%lf" of the largest double with room to spare.
inline constexpr std::size_t number_text_max = 320;
static_assert(number_text_max >= fixed_text_longest);

// General: "%g" with six significant digits, the exponent written
// with a sign and at least three digits ("1e-005"), and "inf", "-inf", "nan".
// Writes into out (number_text_max bytes) and returns the end.
char* write_general(char* out, double value);

// Fixed: "%lf" (six decimals, no exponent), and "inf", "-inf",
// "nan". Writes into out (number_text_max bytes) and returns the end.
char* write_fixed(char* out, double value);

}  // namespace launch
