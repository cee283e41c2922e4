#include "number_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace launch {
namespace {

// Both formats are six digits of an exactly rounded decimal: the value
// times a power of ten, rounded to an integer half to even, which is what
// the C library's printf gives. For the values a flight produces that
// integer is found exactly with 64/128-bit integer arithmetic; the rare
// values outside that range go to std::to_chars, exact but slower.

// A 128-bit unsigned integer in two halves, portable to 32-bit targets.
struct U128 {
  std::uint64_t hi, lo;
};

U128 multiply(std::uint64_t a, std::uint64_t b) {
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

#ifndef __SIZEOF_INT128__
// Bit i of n (i < 128).
bool bit(const U128& n, unsigned i) {
  return ((i < 64 ? n.lo >> i : n.hi >> (i - 64)) & 1) != 0;
}

// Any of the bits below bit i of n (i < 128).
bool any_below(const U128& n, unsigned i) {
  if (i <= 64) return i != 0 && (n.lo << (64 - i)) != 0;
  return n.lo != 0 || (n.hi << (128 - i)) != 0;
}
#endif

// n / 2^shift rounded half to even, for shift > 0 and a quotient that fits
// in 64 bits.
std::uint64_t shift_rounded(const U128& n, unsigned shift) {
  if (shift >= 128) return 0;  // the callers' n < 2^127: below one half
#ifdef __SIZEOF_INT128__
  __extension__ using uint128 = unsigned __int128;
  const uint128 v = (static_cast<uint128>(n.hi) << 64) | n.lo;
  const uint128 q = v >> shift;
  const uint128 rest = v - (q << shift);
  const uint128 half = static_cast<uint128>(1) << (shift - 1);
  const bool up = rest > half || (rest == half && (q & 1) != 0);
  return static_cast<std::uint64_t>(q) + (up ? 1 : 0);
#else
  const std::uint64_t q = shift < 64 ? (n.lo >> shift) | (n.hi << (64 - shift))
                                     : n.hi >> (shift - 64);
  const bool up = bit(n, shift - 1) && (any_below(n, shift - 1) || (q & 1) != 0);
  return q + (up ? 1 : 0);
#endif
}

constexpr std::uint64_t pow10[] = {1,
                                   10,
                                   100,
                                   1000,
                                   10000,
                                   100000,
                                   1000000,
                                   10000000,
                                   100000000,
                                   1000000000,
                                   10000000000,
                                   100000000000,
                                   1000000000000,
                                   10000000000000,
                                   100000000000000,
                                   1000000000000000,
                                   10000000000000000,
                                   100000000000000000,
                                   1000000000000000000,
                                   10000000000000000000u};

// A finite non-zero |value| as m * 2^e, m an integer below 2^53.
struct Binary {
  std::uint64_t m;
  int e;
};

Binary binary(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return {fraction, -1074};
  return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

// |value| * 10^p rounded half to even, for 0 <= p <= 19 and a value below
// 2^53 whose product stays below 2^63.
std::uint64_t scaled_rounded(const Binary& b, int p) {
  if (b.e >= 0) return (b.m << b.e) * pow10[p];
  return shift_rounded(multiply(b.m, pow10[p]), static_cast<unsigned>(-b.e));
}

// The two-digit table turns integers into text a pair at a time.
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Exactly count digits of n (leading zeros included), ending at end.
void put_digits(char* end, std::uint64_t n, int count) {
  for (; count >= 2; count -= 2, n /= 100) {
    end -= 2;
    std::memcpy(end, digit_pairs + 2 * (n % 100), 2);
  }
  if (count == 1) *--end = static_cast<char>('0' + n % 10);
}

int digit_count(std::uint64_t n) {
  int count = 1;
  while (count < 20 && n >= pow10[count]) ++count;
  return count;
}

char* put_text(char* out, const char* text) {
  return std::copy(text, text + std::strlen(text), out);
}

// Whatever the sign bit of a NaN, it reads "nan": what a reader of the file
// or the trace needs to know is that the value is not a number.
char* write_non_finite(char* out, double value) {
  return put_text(out, std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf"));
}

// to_chars writes at least two exponent digits; pad them to three.
char* widen_exponent(char* begin, char* end) {
  char* e = static_cast<char*>(std::memchr(begin, 'e', end - begin));
  if (e == nullptr) return end;
  char* digits = e + 2;  // past the sign
  const int missing = 3 - static_cast<int>(end - digits);
  if (missing <= 0) return end;
  std::memmove(digits + missing, digits, end - digits);
  std::memset(digits, '0', missing);
  return end + missing;
}

// The largest |value| whose "%lf" integer fits the fast path: below 2^40,
// so that value * 10^6 stays below 2^60.
constexpr double fixed_fast_limit = 1099511627776.0;

// Six significant digits need |value| * 10^(5 - k) with k the decimal
// exponent; the fast path takes values whose estimated k is -17 to 5, where
// that power of ten is at most 10^22 and a 128-bit product holds the exact
// value: from 2^-56 on.
constexpr double general_fast_low = 0x1p-56;
constexpr double general_fast_high = 1e6;

struct SixDigits {
  std::uint64_t digits;  // 100000 to 999999
  int exponent;          // decimal exponent of the first digit
};

// |value| * 10^p rounded half to even, for 0 <= p <= 22.
std::uint64_t scaled_by_power(const Binary& b, int p) {
  if (p <= 19) return scaled_rounded(b, p);
  // Up to 10^22: the product of m and 10^p needs all 128 bits.
  U128 n = multiply(b.m, pow10[19]);
  const std::uint64_t rest = pow10[p - 19];
  const U128 low = multiply(n.lo, rest);
  n = {n.hi * rest + low.hi, low.lo};
  return shift_rounded(n, static_cast<unsigned>(-b.e));
}

// Powers of ten 10^-17 to 10^6 as doubles, to find the decimal exponent
// by comparison; near a power the guess may be one off, which the digits
// then show.
constexpr double decimal_powers[] = {
    1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6,
    1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,  1e4,  1e5,  1e6};
constexpr int lowest_power = -17;

// The decimal exponent of magnitude, from its binary exponent (times
// log10(2), about 78913 / 2^18) and one comparison.
int decimal_exponent_guess(double magnitude) {
  const auto biased = static_cast<int>((std::bit_cast<std::uint64_t>(magnitude) >> 52) & 0x7FF);
  int k = ((biased - 1023) * 78913) >> 18;  // floor(e2 log10(2)): k or k - 1
  if (k < lowest_power) k = lowest_power;
  if (magnitude >= decimal_powers[k + 1 - lowest_power]) ++k;
  return k;
}

SixDigits six_digits(double magnitude) {
  const Binary b = binary(magnitude);
  int k = decimal_exponent_guess(magnitude);
  std::uint64_t digits = scaled_by_power(b, 5 - k);
  if (digits >= 1000000 && k == 5) return {100000, 6};  // rounds up to 10^6
  if (digits >= 1000000) {  // the exponent was one more
    ++k;
    digits = scaled_by_power(b, 5 - k);
  } else if (digits < 100000) {  // the exponent was one less
    --k;
    digits = scaled_by_power(b, 5 - k);
  }
  if (digits == 1000000) {  // 9.999995 and up rounds to 10.0000
    digits = 100000;
    ++k;
  }
  return {digits, k};
}

// Any number below 10^6 as six digits, leading zeros included.
void put_six_digits(char* out, std::uint64_t n) {
  std::memcpy(out, digit_pairs + 2 * (n / 10000), 2);
  std::memcpy(out + 2, digit_pairs + 2 * (n / 100 % 100), 2);
  std::memcpy(out + 4, digit_pairs + 2 * (n % 100), 2);
}

// The fast paths write a few bytes past the end of the text in fixed-size
// pieces (the caller's number_text_max bytes leave room) and return the
// true end: copies of a fixed size compile to a move or two.
char* write_general_fast(char* out, double value) {
  if (std::signbit(value)) *out++ = '-';
  const SixDigits six = six_digits(std::fabs(value));
  char text[16] = {};
  put_six_digits(text, six.digits);
  int kept = 6;
  while (text[kept - 1] == '0') --kept;  // "%g" drops trailing zeros
  const int x = six.exponent;

  if (x < -4 || x >= 6) {  // d.ddddde-XXX
    out[0] = text[0];
    out[1] = '.';
    std::memcpy(out + 2, text + 1, 8);
    char* e = out + (kept > 1 ? kept + 1 : 1);
    const int magnitude = x < 0 ? -x : x;
    e[0] = 'e';
    e[1] = x < 0 ? '-' : '+';
    e[2] = static_cast<char>('0' + magnitude / 100);
    std::memcpy(e + 3, digit_pairs + 2 * static_cast<std::size_t>(magnitude % 100), 2);
    return e + 5;
  }
  if (x >= 0) {  // ddd.ddd: x + 1 digits before the point
    std::memcpy(out, text, 8);
    out[x + 1] = '.';
    std::memcpy(out + x + 2, text + x + 1, 8);
    return out + (kept > x + 1 ? kept + 1 : x + 1);
  }
  std::copy_n("0.000000", 8, out);  // 0.000ddd: -x - 1 zeros after the point
  std::memcpy(out + 1 - x, text, 8);
  return out + 1 - x + kept;
}

char* write_fixed_fast(char* out, double value) {
  if (std::signbit(value)) *out++ = '-';
  const std::uint64_t micro = scaled_rounded(binary(std::fabs(value)), 6);
  const std::uint64_t whole = micro / 1000000;
  const int count = digit_count(whole);
  put_digits(out + count, whole, count);
  out += count;
  *out = '.';
  put_six_digits(out + 1, micro % 1000000);
  return out + 7;
}

}  // namespace

char* write_general(char* out, double value) {
  if (!std::isfinite(value)) return write_non_finite(out, value);
  if (value == 0) return put_text(out, std::signbit(value) ? "-0" : "0");
  const double magnitude = std::fabs(value);
  if (magnitude >= general_fast_low && magnitude < general_fast_high) {
    return write_general_fast(out, value);
  }
  const auto result = std::to_chars(out, out + number_text_max, value,
                                    std::chars_format::general, 6);
  return widen_exponent(out, result.ptr);
}

char* write_fixed(char* out, double value) {
  if (!std::isfinite(value)) return write_non_finite(out, value);
  if (std::fabs(value) < fixed_fast_limit) return write_fixed_fast(out, value);
  return std::to_chars(out, out + number_text_max, value, std::chars_format::fixed, 6)
      .ptr;
}

}  // namespace launch
