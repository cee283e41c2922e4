// "%g": six significant digits, the exponent with a sign and three digits.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "number_text/digits.h"
#include "number_text/number_text.h"
#include "number_text/tables.h"
#include "number_text/wide.h"

namespace launch {
namespace {

using namespace formatting;

// A finite non-zero magnitude as m * 2^(e - 63), m with its top bit set:
// 2^e <= magnitude < 2^(e + 1).
struct Normalized {
  std::uint64_t m;
  int e;
};

Normalized normalized(std::uint64_t magnitude_bits) {
  const int biased = static_cast<int>(magnitude_bits >> 52);
  const std::uint64_t fraction = magnitude_bits & fraction_mask;
  if (biased == 0) {  // subnormal: m * 2^-1074
    const int shift = std::countl_zero(fraction);
    return {fraction << shift, -1011 - shift};
  }
  return {(fraction | (std::uint64_t{1} << 52)) << 11, biased - 1023};
}

// Whether m * 2^(e - 63) * 10^p is exactly halfway between two integers:
// twice it an odd integer.
bool is_tie(const Normalized& n, int p) {
  if (std::countr_zero(n.m) != 62 - n.e - p) return false;
  if (p >= 0) return true;
  return -p < static_cast<int>(powers_of_five.size()) && n.m % powers_of_five[-p] == 0;
}

struct SixDigits {
  std::uint32_t digits;  // 100000 to 999999, or 0: not decided here
  int exponent;          // decimal exponent of the first digit
};

SixDigits six_digits(std::uint64_t magnitude_bits) {
  const Normalized n = normalized(magnitude_bits);
  const int guess = decimal_exponent_guess(n.e);  // k or k - 1
  const int k = guess + (magnitude_bits >= tables.threshold[guess - lowest_guess] ? 1 : 0);
  const int p = 5 - k;
  // magnitude * 10^p, in [10^5, 10^6), in units of 2^-43: m * power is
  // that times 2^(107 + shift) with a shift of 0 to 4 (the product of m
  // with its top bit set and a power with its top bit set lies in [2^126,
  // 2^128)), and the low bits of m that the shift drops are zeros. Since
  // the power and the product are cut down, the exact value is hi to
  // hi + 2 units.
  const int shift = -44 - n.e - binary_exponent(p);
  const std::uint64_t hi = multiply(n.m >> shift, tables.power[p - lowest_power]).hi;
  constexpr int bits = 43;
  const std::uint64_t whole = hi >> bits;
  const std::uint64_t below = hi & ((std::uint64_t{1} << bits) - 1);
  constexpr std::uint64_t half = std::uint64_t{1} << (bits - 1);
  std::uint64_t digits = whole + (below > half ? 1 : 0);
  if (below - (half - 1) < 2) {  // within the error of one half
    if (!is_tie(n, p)) return {0, 0};
    digits = whole + (whole & 1);
  }
  if (digits == 1000000) return {100000, k + 1};  // 9.999995 and up: 10.0000
  return {static_cast<std::uint32_t>(digits), k};
}

// The text word with a point after its first `before` bytes (1 to 6).
std::uint64_t with_point(std::uint64_t text, int before) {
  const int cut = 8 * before;
  const std::uint64_t head = text & ((std::uint64_t{1} << cut) - 1);
  return head | (std::uint64_t{'.'} << cut) | ((text >> cut) << (cut + 8));
}

// The three digits of 0 to 324, the exponents of doubles, a byte each.
constexpr std::array<std::uint32_t, 325> make_three_digits() {
  std::array<std::uint32_t, 325> t{};
  std::uint32_t i = 0;
  for (auto& digits : t) {
    digits = (i / 100 + '0') | ((i / 10 % 10 + '0') << 8) | ((i % 10 + '0') << 16);
    ++i;
  }
  return t;
}
constexpr std::array<std::uint32_t, 325> three_digits = make_three_digits();

// "e+006", "e-005", "e-310": a sign and three digits.
std::uint64_t exponent_text(int exponent) {
  const std::uint64_t sign = exponent < 0 ? std::uint64_t{'-'} : std::uint64_t{'+'};
  return 'e' | (sign << 8) | (std::uint64_t{three_digits[exponent < 0 ? -exponent : exponent]} << 16);
}

// "%g" drops the trailing zeros of the six digits, and the point with them.
char* put_general(char* out, const SixDigits& six) {
  const std::uint64_t digits = eight_digits(six.digits * 100);  // and two zeros
  const int kept = 8 - static_cast<int>(static_cast<unsigned>(std::countl_zero(digits | 1)) / 8);
  const std::uint64_t text = digits + zero_digits;
  const int x = six.exponent;
  if (x >= 0 && x <= 5) {  // ddd.ddd: x + 1 digits before the point
    put_word(out, with_point(text, x + 1));
    return out + (kept > x + 1 ? kept + 1 : x + 1);
  }
  if (x >= -4 && x < 0) {  // 0.000ddd: -x - 1 zeros after the point
    put_word(out, (zero_digits & ~std::uint64_t{0xFF00}) | (std::uint64_t{'.'} << 8));  // "0.000000"
    put_word(out + 1 - x, text);
    return out + 1 - x + kept;
  }
  put_word(out, with_point(text, 1));  // d.ddddde-XXX
  out += kept > 1 ? kept + 1 : 1;
  put_word(out, exponent_text(x));
  return out + 5;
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

// The cases off the fast paths, out of line so that the fast paths need no
// registers saved.
[[gnu::noinline]] char* write_general_special(char* out, double value) {
  if (value == 0) return put_text(out, std::signbit(value) ? "-0" : "0");
  return write_non_finite(out, value);
}

[[gnu::noinline]] char* write_general_exactly(char* out, double value) {
  const auto result = std::to_chars(out, out + number_text_max, value,
                                    std::chars_format::general, 6);
  return widen_exponent(out, result.ptr);
}

}  // namespace

char* write_general(char* out, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t magnitude_bits = bits & ~sign_bit;
  // Zero wraps around to the top: one comparison for zero, inf and nan.
  if (magnitude_bits - 1 >= infinity_bits - 1) return write_general_special(out, value);
  const SixDigits six = six_digits(magnitude_bits);
  if (six.digits == 0) return write_general_exactly(out, value);  // a hair from a tie
  *out = '-';
  return put_general(out + (bits >> 63), six);
}

}  // namespace launch
