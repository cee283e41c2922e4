// Numbers in [0, 1) as multi-word binary fractions, for the sine and cosine
// of the launch angle: integer arithmetic on 32-bit words with 64-bit
// products only, so that every build (32-bit ones without 128-bit integers
// too) computes the same bits. Every operation truncates, and says by how
// much at most, so that a result carries a proven bound of its error.
#pragma once

#include <array>
#include <cstdint>

namespace launch {

// The most words an evaluation uses, and the spare words the reduction
// keeps beyond them for the leading zeros of a remainder close to a
// multiple of pi/2.
inline constexpr int max_words = 16;
inline constexpr int spare_words = 3;

// The sum of words[i] * 2^(-32 (i + 1)) for i below the n the operations
// are given: the first word is the most significant. One unit of the last
// place, 2^(-32 n), is the "unit" that error bounds count.
struct Fraction {
  std::array<std::uint32_t, max_words + spare_words> words{};
};

// a * b truncated to n words: below the exact product by less than a unit.
Fraction multiply(const Fraction& a, const Fraction& b, int n);

// a / d truncated (0 < d < 2^32): below the exact quotient by less than a unit.
Fraction divide(const Fraction& a, std::uint32_t d, int n);

// a + b and a - b, exact where the result lies in [0, 1).
Fraction add(const Fraction& a, const Fraction& b, int n);
Fraction subtract(const Fraction& a, const Fraction& b, int n);

// 1 - a for a in (0, 1), exact (two's complement).
Fraction complement(const Fraction& a, int n);

// a * 2^-bits, truncated (less than a unit); a * 2^bits, exact where no
// bit is shifted out at the top.
Fraction shift_right(const Fraction& a, int bits, int n);
Fraction shift_left(const Fraction& a, int bits, int n);

// The number of zero bits before a's first one bit (32 n for zero).
int leading_zeros(const Fraction& a, int n);

// A value known to within error units: value * 2^exponent, with value off
// the exact number's fraction by at most error units of its n-th word.
struct Bounded {
  Fraction value;
  int exponent = 0;
  std::uint64_t error = 0;
};

// b with its fraction shifted up to a first bit of one, the exponent and
// the error scaled to match: the same number, the same bound.
Bounded normalized(const Bounded& b, int n);

// The double nearest the exact number b stands for, and whether it is
// proven to be: the nearest to b.value may differ from the exact number's
// nearest only if the exact number lies on the other side of a midpoint
// between two doubles, so it is proven when b is farther from the midpoints
// than its error. (A normal double; b not zero; n at least 2.)
struct Rounded {
  double value;
  bool proven;
};
Rounded round_to_double(const Bounded& b, int n);

}  // namespace launch
