// The sines and cosines the second models launch with: those of alf1 =
// (alf * 3.1415926535) / 180, rounded once from mpmath at 100 digits (not
// the programs' own, nor the C library's, which differs between platforms
// and is not always correctly rounded: glibc's cosines of 17.6 and 24.34
// degrees are not).
#pragma once

#include <gtest/gtest.h>

#include <cmath>

namespace testing_support {

struct ReferenceAngle {
  double alf;  // degrees
  double sin, cos;
};

inline constexpr ReferenceAngle reference_angles[] = {
    {45, 0x1.6a09e667d0d4ep-1, 0x1.6a09e66816a4bp-1},
    {60, 0x1.bb67ae8563e1dp-1, 0x1.0000000039004p-1},
    {90, 0x1.0000000000000p+0, 0x1.8aea234c4c663p-35},
    {-30, -0x1.ffffffffc6ffcp-2, 0x1.bb67ae85953f1p-1},
    {30, 0x1.ffffffffc6ffcp-2, 0x1.bb67ae85953f1p-1},
    {24.34, 0x1.a60aca63261bcp-2, 0x1.d27dc3ecd7763p-1},
    {17.6, 0x1.35a073e021157p-2, 0x1.e8089b7211ab5p-1},
    {36, 0x1.2cf2304735b2ep-1, 0x1.9e3779b99680ep-1},
};

// The reference sine and cosine for alf: NaN where alf1 is not finite (as
// for 1e308 degrees); an angle not in the table fails the test.
struct ReferenceSinCos {
  double sin, cos;
};
inline ReferenceSinCos reference_sin_cos(double alf) {
  if (!std::isfinite(alf * 3.1415926535)) return {NAN, NAN};
  for (const ReferenceAngle& a : reference_angles) {
    if (a.alf == alf) return {a.sin, a.cos};
  }
  ADD_FAILURE() << "no reference sine and cosine for " << alf << " degrees";
  return {NAN, NAN};
}

}  // namespace testing_support
