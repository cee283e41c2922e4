// The two ways this project turns a double into text. Every number on every
// channel goes through here, so the digits are the same on each platform.
#pragma once

#include <cstddef>

namespace launch {

// Enough for "%lf" of the largest double (309 integer digits, sign, point
// and six decimals) with room to spare.
inline constexpr std::size_t number_text_max = 320;

// The stream format: "%g" with six significant digits, the exponent written
// with a sign and at least three digits ("1e-005"), and "inf", "-inf", "nan".
// Writes into out (number_text_max bytes) and returns the end.
char* write_general(char* out, double value);

// The record format: "%lf" (six decimals, no exponent), and "inf", "-inf",
// "nan". Writes into out (number_text_max bytes) and returns the end.
char* write_fixed(char* out, double value);

}  // namespace launch
