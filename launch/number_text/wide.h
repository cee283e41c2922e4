// 128-bit unsigned arithmetic for the two formats, portable to 32-bit
// targets, which have no 128-bit integer type.
#pragma once

#include <cstdint>

namespace launch::formatting {

// A 128-bit unsigned integer in two halves, portable to 32-bit targets.
struct U128 {
  std::uint64_t hi, lo;
};

inline U128 multiply(std::uint64_t a, std::uint64_t b) {
#ifdef __SIZEOF_INT128__
  __extension__ using uint128 = unsigned __int128;
  const uint128 p = static_cast<uint128>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
  const std::uint64_t a_lo = a & 0xFFFFFFFFu, a_hi = a >> 32;
  const std::uint64_t b_lo = b & 0xFFFFFFFFu, b_hi = b >> 32;
  const std::uint64_t lo_lo = a_lo * b_lo, hi_lo = a_hi * b_lo;
  const std::uint64_t lo_hi = a_lo * b_hi, hi_hi = a_hi * b_hi;
  const std::uint64_t middle = (lo_lo >> 32) + (hi_lo & 0xFFFFFFFFu) + lo_hi;
  return {hi_hi + (hi_lo >> 32) + (middle >> 32), (middle << 32) | (lo_lo & 0xFFFFFFFFu)};
#endif
}

// v / 2^s, for s < 128.
inline std::uint64_t shifted(const U128& v, unsigned s) {
  if (s >= 64) return v.hi >> (s - 64);
  return s == 0 ? v.lo : (v.lo >> s) | (v.hi << (64 - s));
}

inline U128 plus(const U128& a, const U128& b) {
  const std::uint64_t lo = a.lo + b.lo;
  return {a.hi + b.hi + (lo < a.lo ? 1 : 0), lo};
}

// n / 2^shift rounded half to even, for 0 < shift < 128 and n below
// 2^127, with a quotient that fits in 64 bits: adding 2^(shift-1) - 1, and
// one more when the quotient is odd, carries exactly the halves that round
// up.
inline std::uint64_t shift_rounded(const U128& n, unsigned shift) {
  const U128 almost_half = shift > 64 ? U128{(std::uint64_t{1} << (shift - 65)) - 1, ~std::uint64_t{0}}
                                      : U128{0, (std::uint64_t{1} << (shift - 1)) - 1};
  return shifted(plus(plus(n, almost_half), {0, shifted(n, shift) & 1}), shift);
}

}  // namespace launch::formatting
