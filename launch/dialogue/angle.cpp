#include "dialogue/angle.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace launch {
namespace {

// The first 1280 bits of 2/pi after the binary point, most significant
// first: pi from Machin's formula, 16 atan(1/5) - 4 atan(1/239), in integer
// arithmetic with 128 guard bits, and checked against Stormer's formula.
// The largest double needs the first 38 words.
constexpr std::uint32_t two_over_pi[] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041,
    0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C,
    0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484, 0xE99C7026, 0xB45F7E41,
    0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D,
    0x7527BAC7, 0xEBE5F17B, 0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08,
    0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D,
};

// The 2/pi words multiplied with the 53-bit mantissa: they leave at least
// 223 bits after the binary point, 192 of them kept. No double lies closer
// to a multiple of pi/2 than about 2^-61 of itself, so at least 130 of those
// are significant, and the truncated rest of 2/pi counts for less than
// 2^-170.
constexpr int window_words = 8;
constexpr double quarter_pi = 0.78539816339744830962;

// pi/2: the double nearest it and the rest (from the same computation of pi).
constexpr double half_pi_hi = 0x1.921fb54442d18p+0;
constexpr double half_pi_lo = 0x1.1a62633145c07p-54;

// A number as the unevaluated sum hi + lo, |lo| at most half a unit of hi.
struct DoubleDouble {
  double hi;
  double lo;
};

// Veltkamp's split of a into two halves of 26 bits each, exactly.
DoubleDouble halves(double a) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return {hi, a - hi};
}

// a * b exactly, as Dekker has it, without a fused multiply-add.
DoubleDouble exact_product(double a, double b) {
  const double p = a * b;
  const DoubleDouble x = halves(a);
  const DoubleDouble y = halves(b);
  const double rest = ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo;
  return {p, rest};
}

// A big number in 32-bit words, least significant first.
using Product = std::array<std::uint32_t, window_words + 2>;

// m * the window of 2/pi that starts at word first, as an integer.
Product times_two_over_pi(std::uint64_t m, int first) {
  const std::uint32_t m_words[2] = {static_cast<std::uint32_t>(m),
                                    static_cast<std::uint32_t>(m >> 32)};
  Product p{};
  for (int j = 0; j < 2; ++j) {
    std::uint64_t carry = 0;
    for (int i = 0; i < window_words; ++i) {
      const std::uint64_t word = two_over_pi[first + window_words - 1 - i];
      const std::uint64_t sum = word * m_words[j] + p[i + j] + carry;
      p[i + j] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    // j is 0 or 1 and p has window_words + 2 words; cppcheck loses track of j.
    // cppcheck-suppress containerOutOfBounds
    p[window_words + j] = static_cast<std::uint32_t>(carry);
  }
  return p;
}

// count (at most 64) bits of p from bit number from up; bits below 0 are 0.
std::uint64_t bits_of(const Product& p, int from, int count) {
  std::uint64_t bits = 0;
  for (int k = from + count - 1; k >= from; --k) {
    const bool bit = k >= 0 && k < 32 * static_cast<int>(p.size()) && ((p[k / 32] >> (k % 32)) & 1);
    bits = bits << 1 | (bit ? 1 : 0);
  }
  return bits;
}

struct Reduced {
  DoubleDouble r;     // the remainder, |r| at most pi/4
  unsigned quadrant;  // x = r + quadrant * pi/2, modulo 2 pi
};

// x (finite, positive) modulo pi/2, to the nearest multiple.
Reduced reduce(double x) {
  int exponent = 0;
  const double mantissa = std::frexp(x, &exponent);  // x = mantissa * 2^exponent
  const auto m = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  const int e = exponent - 53;  // x = m * 2^e
  // The bits of 2/pi before word first make multiples of 4 of x * 2/pi,
  // which do not change the quadrant.
  const int first = e > 2 ? (e - 2) / 32 : 0;
  const Product p = times_two_over_pi(m, first);
  const int point = 32 * (first + window_words) - e;  // bits after the binary point

  unsigned quadrant = static_cast<unsigned>(bits_of(p, point, 2));
  std::uint64_t hi = bits_of(p, point - 64, 64);
  std::uint64_t mid = bits_of(p, point - 128, 64);
  std::uint64_t lo = bits_of(p, point - 192, 64);
  // A fraction of one half or more belongs to the next multiple: it is then
  // 1 - fraction short of it.
  const bool short_of_next = (hi >> 63) != 0;
  if (short_of_next) {
    ++quadrant;
    hi = ~hi;
    mid = ~mid;
    lo = ~lo;
    if (++lo == 0 && ++mid == 0) ++hi;
  }
  int shift = 0;
  while ((hi >> 63) == 0 && shift < 192) {
    hi = hi << 1 | mid >> 63;
    mid = mid << 1 | lo >> 63;
    lo <<= 1;
    ++shift;
  }
  // The fraction, in units of pi/2: its first 53 bits, then the next 75.
  const double f_hi = std::ldexp(static_cast<double>(hi >> 11), -53 - shift);
  const double f_lo = std::ldexp(
      static_cast<double>(hi & 0x7FF) * 0x1p64 + static_cast<double>(mid), -128 - shift);
  const DoubleDouble product = exact_product(f_hi, half_pi_hi);
  const double rest = product.lo + (f_hi * half_pi_lo + f_lo * half_pi_hi);
  double r_hi = product.hi + rest;
  double r_lo = rest - (r_hi - product.hi);
  if (short_of_next) {
    r_hi = -r_hi;
    r_lo = -r_lo;
  }
  return {{r_hi, r_lo}, quadrant & 3};
}

}  // namespace

SinCos sin_cos_reduced(double x) {
  const double size = std::fabs(x);
  if (!(size > quarter_pi) || !std::isfinite(size)) return {std::sin(x), std::cos(x)};
  const Reduced reduced = reduce(size);
  const DoubleDouble r = reduced.r;
  // sin and cos of r.hi + r.lo to first order in r.lo, which is below
  // 2^-53 of r.hi: its square does not count.
  const double s = std::sin(r.hi) + r.lo * std::cos(r.hi);
  const double c = std::cos(r.hi) - r.lo * std::sin(r.hi);
  SinCos result{};
  switch (reduced.quadrant) {
    case 0:
      result = {s, c};
      break;
    case 1:
      result = {c, -s};
      break;
    case 2:
      result = {-s, -c};
      break;
    default:
      result = {-c, s};
      break;
  }
  if (x < 0) result.sin = -result.sin;
  return result;
}

SinCos sin_cos(double alf1) {
#ifdef __MINGW32__
  if (std::fabs(alf1) >= runtime_reduction_below) return sin_cos_reduced(alf1);
#endif
  return {std::sin(alf1), std::cos(alf1)};
}

}  // namespace launch
