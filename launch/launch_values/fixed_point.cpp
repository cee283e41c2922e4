#include "launch_values/fixed_point.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace launch {
namespace {

constexpr int word_bits = 32;

std::uint32_t low_word(std::uint64_t v) { return static_cast<std::uint32_t>(v); }
std::uint32_t high_word(std::uint64_t v) { return static_cast<std::uint32_t>(v >> word_bits); }

// error * 2^bits, or the largest bound where that does not fit: a bound
// that large decides nothing, which is what it must say.
std::uint64_t scaled_error(std::uint64_t error, int bits) {
  if (bits >= 64 || error > (UINT64_MAX >> bits)) return UINT64_MAX;
  return error << bits;
}

// a < b.
bool is_less(const Fraction& a, const Fraction& b, int n) {
  for (int i = 0; i < n; ++i) {
    if (a.words[i] != b.words[i]) return a.words[i] < b.words[i];
  }
  return false;
}

}  // namespace

Fraction multiply(const Fraction& a, const Fraction& b, int n) {
  // The whole product, 2n words; a[i] * b[j] weighs 2^(-32 (i + j + 2)),
  // word i + j + 1 of it. Each row adds into words no row before it set.
  std::array<std::uint32_t, std::size_t{2} * (max_words + spare_words)> product{};
  for (int i = n - 1; i >= 0; --i) {
    std::uint64_t carry = 0;
    for (int j = n - 1; j >= 0; --j) {
      const std::uint64_t sum =
          static_cast<std::uint64_t>(a.words[i]) * b.words[j] + product[i + j + 1] + carry;
      product[i + j + 1] = low_word(sum);
      carry = high_word(sum);
    }
    product[i] = low_word(carry);
  }
  Fraction result;
  for (int i = 0; i < n; ++i) result.words[i] = product[i];
  return result;
}

Fraction divide(const Fraction& a, std::uint32_t d, int n) {
  Fraction result;
  std::uint64_t remainder = 0;
  for (int i = 0; i < n; ++i) {
    const std::uint64_t current = remainder << word_bits | a.words[i];
    result.words[i] = low_word(current / d);
    remainder = current % d;
  }
  return result;
}

Fraction add(const Fraction& a, const Fraction& b, int n) {
  Fraction result;
  std::uint64_t carry = 0;
  for (int i = n - 1; i >= 0; --i) {
    const std::uint64_t sum = static_cast<std::uint64_t>(a.words[i]) + b.words[i] + carry;
    result.words[i] = low_word(sum);
    carry = high_word(sum);
  }
  return result;
}

Fraction subtract(const Fraction& a, const Fraction& b, int n) {
  Fraction result;
  std::uint32_t borrow = 0;
  for (int i = n - 1; i >= 0; --i) {
    const std::uint64_t taken = static_cast<std::uint64_t>(b.words[i]) + borrow;
    result.words[i] = low_word(a.words[i] - taken);
    borrow = a.words[i] < taken ? 1 : 0;
  }
  return result;
}

Fraction complement(const Fraction& a, int n) { return subtract(Fraction{}, a, n); }

Fraction shift_right(const Fraction& a, int bits, int n) {
  Fraction result;
  const int words = bits / word_bits, rest = bits % word_bits;
  for (int i = n - 1; i >= words; --i) {
    const std::uint64_t pair =
        (i - words - 1 >= 0 ? static_cast<std::uint64_t>(a.words[i - words - 1]) << word_bits
                            : 0) |
        a.words[i - words];
    result.words[i] = low_word(pair >> rest);
  }
  return result;
}

Fraction shift_left(const Fraction& a, int bits, int n) {
  Fraction result;
  const int words = bits / word_bits, rest = bits % word_bits;
  for (int i = 0; i + words < n; ++i) {
    const std::uint64_t pair =
        static_cast<std::uint64_t>(a.words[i + words]) << word_bits |
        (i + words + 1 < n ? a.words[i + words + 1] : 0);
    result.words[i] = high_word(pair << rest);
  }
  return result;
}

int leading_zeros(const Fraction& a, int n) {
  int zeros = 0;
  for (int i = 0; i < n; ++i) {
    if (a.words[i] == 0) {
      zeros += word_bits;
      continue;
    }
    for (std::uint32_t w = a.words[i]; (w & 0x80000000u) == 0; w <<= 1) ++zeros;
    break;
  }
  return zeros;
}

Bounded normalized(const Bounded& b, int n) {
  const int zeros = leading_zeros(b.value, n);
  return {shift_left(b.value, zeros, n), b.exponent - zeros, scaled_error(b.error, zeros)};
}

Rounded round_to_double(const Bounded& b, int n) {
  const Bounded f = normalized(b, n);
  if (leading_zeros(f.value, n) > 0) return {0, false};
  // f.value = (mantissa + rest) * 2^-53, the mantissa its first 53 bits.
  const std::uint64_t mantissa =
      static_cast<std::uint64_t>(f.value.words[0]) << 21 | f.value.words[1] >> 11;
  Fraction rest = f.value;
  rest.words[0] = 0;
  rest.words[1] &= 0x7FFu;
  Fraction half;  // the midpoint, half a unit of the mantissa's last bit: 2^-54
  half.words[1] = 0x400u;
  const bool above = is_less(half, rest, n);
  const Fraction distance = above ? subtract(rest, half, n) : subtract(half, rest, n);
  // Proven when the distance from the midpoint exceeds the error (a word
  // above the last two that is not zero makes it at least 2^64 units), and
  // the error is below a quarter of the mantissa's last bit, 2^(32 n - 55)
  // units: just above a power of two, where the doubles below lie twice as
  // close, the midpoint below is then out of reach too. (An error too large
  // to hold, UINT64_MAX, is never below it.)
  bool far = false;
  for (int i = 0; i < n - 2; ++i) far = far || distance.words[i] != 0;
  const std::uint64_t last_two =
      static_cast<std::uint64_t>(distance.words[n - 2]) << word_bits | distance.words[n - 1];
  const int quarter_bits = word_bits * n - 55;
  const std::uint64_t quarter =
      quarter_bits >= 64 ? UINT64_MAX : std::uint64_t{1} << std::max(quarter_bits, 0);
  const bool proven = f.error < quarter && (far || last_two > f.error);
  const double nearest = static_cast<double>(mantissa + (above ? 1 : 0));
  return {std::ldexp(nearest, f.exponent - 53), proven};
}

}  // namespace launch
