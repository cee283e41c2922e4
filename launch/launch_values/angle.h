// The sine and cosine of the launch angle in radians, correctly rounded,
// the same bits on every platform and processor: worked out here with
// integer words and exact double operations only, never by the C library.
#pragma once

#include "launch_values/fixed_point.h"

namespace launch {

struct SinCos {
  double sin;
  double cos;
};

// The precision, in 32-bit words, of the first attempt: 128 bits, which
// decide all but about one angle in 2^60. Each further attempt doubles it,
// up to max_words.
inline constexpr int first_words = 4;

// sin x and cos x, each the double nearest the exact value, for every
// finite x; NaN for infinities and NaN. words (2 to max_words) sets the
// first attempt's precision: the tests start low, so that the later
// attempts are needed often.
SinCos sin_cos(double x, int words = first_words);

}  // namespace launch
