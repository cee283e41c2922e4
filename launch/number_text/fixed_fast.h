// "%lf": six decimals, no exponent. The fast path, inline where a line is
// put together: below 2^31, the bits after the point scaled by 10^6 in
// doubles (scaling.h); the rest, and the results a hair from a half, in
// fixed.cpp.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "number_text/digits.h"
#include "number_text/scaling.h"

namespace launch {
namespace formatting {

// The exact path: every double.
char* write_fixed_exactly(char* out, double value);

inline constexpr double fixed_scaled_limit = 0x1p31;  // the whole part in an int32_t
inline constexpr double million = 1e6;
static_assert(million < largest_scaled);

// whole + millionths / 10^6 as "%lf" writes it.
inline char* put_fixed(char* out, std::uint64_t whole, std::uint32_t millionths) {
  if (whole < 1000) {
    const std::uint32_t text = short_texts[whole];
    put_word(out, text);
    out += text >> 24;
  } else {
    out = put_integer(out, whole);
  }
  put_word(out, '.' | six_digit_text(millionths) << 8);
  return out + 7;
}

}  // namespace formatting

// Fixed: "%lf" (six decimals, no exponent), and "inf", "-inf", "nan".
// Writes into out (number_text_max bytes) and returns the end.
[[gnu::always_inline]] inline char* write_fixed(char* out, double value) {
  using namespace formatting;
  const double magnitude = std::fabs(value);
  // Not below the limit: inf and nan too.
  if (!(magnitude < fixed_scaled_limit)) return write_fixed_exactly(out, value);
  const auto whole = static_cast<std::int32_t>(magnitude);
  // The bits after the point, exactly, times 10^6: in [0, 10^6), rounded once.
  const double scaled = (magnitude - whole) * million;
  std::int32_t millionths;
  if (!rounded_far_from_half(scaled, millionths)) return write_fixed_exactly(out, value);
  *out = '-';
  out += std::signbit(value);
  const auto whole_units = static_cast<std::uint32_t>(whole);  // zero-extends for free
  // put_fixed returns the text's end, a pointer (cppcheck takes it for an
  // integer).
  // cppcheck-suppress CastIntegerToAddressAtReturn
  if (millionths == 1000000) return put_fixed(out, std::uint64_t{1} + whole_units, 0);  // .9999995 and up
  return put_fixed(out, whole_units, static_cast<std::uint32_t>(millionths));
}

}  // namespace launch
