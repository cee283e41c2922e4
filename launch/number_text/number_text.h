// The two ways this project turns a double into text. Every number on every
// channel goes through here, so the digits are the same on each platform.
#pragma once

#include <cstddef>

#include "number_text/fixed_fast.h"
#include "number_text/general_fast.h"

// Both formats are an exactly rounded decimal: the value times a power of
// ten, rounded to an integer half to even, which is what the C library's
// printf gives. Each has a fast path, inline so that a line puts its
// numbers together without a call: the value scaled by an exact power of
// ten in doubles, rounded once, which decides the digits unless it lies a
// hair from a half (scaling.h says why). "%g" (general_fast.h) takes its
// decimal exponent from a table; "%lf" (fixed_fast.h) scales the bits after
// the point. The exact paths, out of line, take the rest: "%lf" (fixed.cpp)
// multiplies the bits after the point by 10^6 in 128 bits (wide.h); "%g"
// (general.cpp) multiplies by 10^(5 - k) held to 64 bits (tables.h) and,
// where that leaves the rounding open, asks whether the value is a tie, or
// takes the digits from std::to_chars. Digits are made three at a time
// from a table, or eight at a time in a word (digits.h).

namespace launch {

// The longest text of each format, that of -DBL_MAX: for "%lf" a sign,
// 309 integer digits, the point and six decimals; for "%g"
// "-1.79769e+308". The man pages' disk use follows from these.
inline constexpr std::size_t fixed_text_longest = 317;
inline constexpr std::size_t general_text_longest = 13;

// Enough for "%lf" of the largest double with room to spare.
inline constexpr std::size_t number_text_max = 320;
static_assert(number_text_max >= fixed_text_longest);

}  // namespace launch
