// "%lf" exactly, for every double: what the fast path (fixed_fast.h)
// leaves.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "number_text/digits.h"
#include "number_text/number_text.h"
#include "number_text/wide.h"

namespace launch::formatting {
namespace {

// Below 2^40, |value| * 10^6 in integers: a whole part of 13 digits at most.
constexpr std::uint64_t fixed_integer_limit_bits = std::bit_cast<std::uint64_t>(0x1p40);
// From 2^-11 on, |value| = m / 2^shift with a shift of 63 at most: the
// whole part and the bits after the point each fit in 64 bits.
constexpr std::uint64_t fixed_split_bits = std::bit_cast<std::uint64_t>(0x1p-11);
constexpr std::uint64_t implicit_bit = std::uint64_t{1} << 52;

// |value| * 10^6 rounded half to even, as whole units and millionths.
struct Micro {
  std::uint64_t whole;
  std::uint64_t decimals;  // below 10^6
};

// Below 2^-11: m * 10^6 / 2^shift with a shift of 64 or more.
Micro small_micro_units(std::uint64_t magnitude_bits) {
  const int biased = static_cast<int>(magnitude_bits >> 52);
  const std::uint64_t fraction = magnitude_bits & fraction_mask;
  const std::uint64_t m = biased == 0 ? fraction : fraction | implicit_bit;
  const int shift = 1075 - std::max(biased, 1);
  if (shift > 73) return {0, 0};  // m * 10^6 < 2^73: below one half
  return {0, shift_rounded(multiply(m, 1000000), static_cast<unsigned>(shift))};
}

Micro micro_units(std::uint64_t magnitude_bits) {
  if (magnitude_bits < fixed_split_bits) return small_micro_units(magnitude_bits);
  const std::uint64_t m = (magnitude_bits & fraction_mask) | implicit_bit;
  const int shift = 1075 - static_cast<int>(magnitude_bits >> 52);  // 13 to 63
  // The bits after the point times 10^6, exactly: t.hi millionths and
  // t.lo / 2^64 of one more, rounded half to even.
  const U128 t = multiply(m << (64 - shift), 1000000);
  const std::uint64_t decimals = t.hi + (t.lo > sign_bit - (t.hi & 1) ? 1 : 0);
  const std::uint64_t carry = decimals == 1000000 ? 1 : 0;  // .9999995 and up
  return {(m >> shift) + carry, decimals - carry * 1000000};
}

}  // namespace

char* write_fixed_exactly(char* out, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t magnitude_bits = bits & ~sign_bit;
  if (magnitude_bits >= infinity_bits) return write_non_finite(out, value);
  if (magnitude_bits >= fixed_integer_limit_bits) {
    return std::to_chars(out, out + number_text_max, value, std::chars_format::fixed, 6).ptr;
  }
  *out = '-';
  const Micro micro = micro_units(magnitude_bits);
  return put_fixed(out + (bits >> 63), micro.whole, static_cast<std::uint32_t>(micro.decimals));
}

}  // namespace launch::formatting
