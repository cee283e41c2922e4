// The sine and cosine of the launch angle in radians, the same on every
// platform: where the C runtime does not reduce a large angle exactly to
// its remainder modulo pi/2, the angle is reduced here instead.
#pragma once

namespace launch {

struct SinCos {
  double sin;
  double cos;
};

// Below this many radians (about 58671 degrees) the runtime's own sin and
// cos are used everywhere, so that those angles keep the bits they always
// had. MinGW's sin and cos reduce with the x87's pi of 66 to 68 bits: an
// error of about alf1 * 2^-68 (AMD, measured) to alf1 * 2^-66 (Intel): at
// most 2^-56 below 2^10, an eighth of the last bit of a result near 1, but
// wrong from the sixth digit on near 1e16 degrees.
inline constexpr double runtime_reduction_below = 1024;

// sin and cos of alf1 as the programs use them: the runtime's, unless it is
// MinGW's and alf1 is at or above runtime_reduction_below.
SinCos sin_cos(double alf1);

// sin and cos of x, reduced exactly (Payne and Hanek's method) to a
// remainder of at most pi/4 and a quadrant, then the runtime's sin and cos
// of that remainder: within one unit in the last place of the exact values
// for every finite x; NaN for infinities and NaN.
SinCos sin_cos_reduced(double x);

}  // namespace launch
