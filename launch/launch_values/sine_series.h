// sin r and cos r for a remainder r in [0, pi/4], in fixed point, each with
// a proven bound of its error.
#pragma once

#include "launch_values/fixed_point.h"

namespace launch {

struct SineCosine {
  Bounded sin;
  Bounded cos;
};

// r = r.value * 2^r.exponent, at most pi/4, exponent at most 0, its error
// below 2^28 units (the reduction's is at most 12), at n words (2 to
// max_words).
SineCosine sine_cosine(const Bounded& r, int n);

}  // namespace launch
