// "%g" exactly, for every double: what the fast path (general_fast.h)
// leaves.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "number_text/digits.h"
#include "number_text/number_text.h"
#include "number_text/tables.h"
#include "number_text/wide.h"

namespace launch::formatting {

constexpr std::array<DecimalExponent, highest_scaled_exponent - lowest_scaled_exponent + 1>
make_scaled_decimal_exponents() {
  std::array<DecimalExponent, highest_scaled_exponent - lowest_scaled_exponent + 1> t{};
  int e = lowest_scaled_exponent;
  for (auto& decimal : t) {
    const int guess = decimal_exponent_guess(e++);
    decimal = {tables.threshold[guess - lowest_guess], guess};
  }
  return t;
}
const std::array<DecimalExponent, highest_scaled_exponent - lowest_scaled_exponent + 1>
    scaled_decimal_exponents = make_scaled_decimal_exponents();

// k is the guess or one more: 5 - k from -22 to 22 takes guesses from
// -17 to 26.
static_assert(decimal_exponent_guess(lowest_scaled_exponent) == 5 - highest_exact_power &&
              decimal_exponent_guess(lowest_scaled_exponent - 1) < 5 - highest_exact_power);
static_assert(decimal_exponent_guess(highest_scaled_exponent) + 1 == 5 + highest_exact_power &&
              decimal_exponent_guess(highest_scaled_exponent + 1) + 1 > 5 + highest_exact_power);

namespace {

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

}  // namespace

char* write_general_exactly(char* out, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t magnitude_bits = bits & ~sign_bit;
  if (magnitude_bits == 0) return put_text(out, bits != 0 ? "-0" : "0");
  if (magnitude_bits >= infinity_bits) return write_non_finite(out, value);
  const SixDigits six = six_digits(magnitude_bits);
  if (six.digits == 0) {  // a hair from a tie
    const auto result = std::to_chars(out, out + number_text_max, value, std::chars_format::general, 6);
    return widen_exponent(out, result.ptr);
  }
  *out = '-';
  return put_general(out + (bits >> 63), six.digits, six.exponent);
}

}  // namespace launch::formatting
