// The tables "%g" scales by, worked out by the compiler from exact integers
// and proved on the whole range of doubles by the static_asserts below: a
// wrong entry does not compile.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace launch::formatting {


// A non-negative integer of up to 40 x 32 bits, for the tables only.
struct Wide {
  std::array<std::uint32_t, 40> limbs{};  // least significant first

  constexpr int bit_length() const {
    for (int i = static_cast<int>(limbs.size()) - 1; i >= 0; --i) {
      if (limbs[i] != 0) return 32 * i + static_cast<int>(std::bit_width(limbs[i]));
    }
    return 0;
  }
};

constexpr void times_ten(Wide& w) {
  std::uint64_t carry = 0;
  for (auto& limb : w.limbs) {
    const std::uint64_t t = std::uint64_t{limb} * 10 + carry;
    limb = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
}

// w / 10, rounded down.
constexpr void tenth(Wide& w) {
  std::uint64_t rest = 0;
  for (int i = static_cast<int>(w.limbs.size()) - 1; i >= 0; --i) {
    const std::uint64_t t = rest << 32 | w.limbs[i];
    w.limbs[i] = static_cast<std::uint32_t>(t / 10);
    rest = t % 10;
  }
}

// An integer quotient below 2^64, and whether it was exact.
struct Quotient {
  std::uint64_t q;
  bool exact;
  constexpr std::uint64_t rounded_up() const { return q + (exact ? 0 : 1); }
};

// w / 2^shift (shift may be negative: w then fits in 64 bits).
constexpr Quotient shifted_down(const Wide& w, int shift) {
  if (shift <= 0) {
    return {(std::uint64_t{w.limbs[1]} << 32 | w.limbs[0]) << -shift, true};
  }
  const int limb = shift / 32, bit = shift % 32;
  const std::uint64_t low = std::uint64_t{w.limbs[limb + 1]} << 32 | w.limbs[limb];
  const std::uint64_t high = w.limbs[limb + 2];
  const std::uint64_t q = bit == 0 ? low : (low >> bit) | (high << (64 - bit));
  bool exact = (w.limbs[limb] & ((std::uint32_t{1} << bit) - 1)) == 0;
  for (int i = 0; i < limb; ++i) exact = exact && w.limbs[i] == 0;
  return {q, exact};
}

// The powers 10^p that "%g" scales by, p = 5 - k for the decimal exponents
// k of all doubles, 4.9e-324 to 1.8e308.
inline constexpr int lowest_power = -303;
inline constexpr int highest_power = 329;
// floor(e log10 2) for the binary exponents e of all doubles.
inline constexpr int lowest_guess = -324;
inline constexpr int highest_guess = 307;

// floor(p log2 10) - 63: 10^p = power[p] * 2^binary_exponent(p).
constexpr int binary_exponent(int p) { return ((p * 1741647) >> 19) - 63; }

// floor(e log10 2): the decimal exponent of 2^e.
constexpr int decimal_exponent_guess(int e) { return (e * 315653) >> 20; }

// The bits of the double u * 2^exponent_of_ulp, for an integer u up to
// 2^53 (subnormal below 2^52 when the exponent is -1074).
constexpr std::uint64_t double_bits(std::uint64_t u, int exponent_of_ulp) {
  return (static_cast<std::uint64_t>(exponent_of_ulp + 1075) << 52) + u - (std::uint64_t{1} << 52);
}

struct Tables {
  // 10^p rounded down to 64 bits with the top bit set, from 10^lowest_power.
  std::array<std::uint64_t, highest_power - lowest_power + 1> power{};
  // The bits of the smallest double at least 10^(g + 1), from the guess
  // g = lowest_guess: a magnitude at least that far has exponent g + 1.
  std::array<std::uint64_t, highest_guess - lowest_guess + 1> threshold{};
  // Whether binary_exponent holds on -formula_range..formula_range.
  bool formulas_hold = true;
};

// The negative powers come from 2^reciprocal_bits / 10^q, rounded down,
// which is exact enough for all 64 of their bits and the subnormals' ulp.
inline constexpr int reciprocal_bits = 1200;
// The powers the exponent formulas are checked on: all that the tables and
// the guess need.
inline constexpr int formula_range = 330;

constexpr Tables make_tables() {
  Tables t;
  Wide ten_q{};  // 10^q
  ten_q.limbs[0] = 1;
  Wide reciprocal{};  // 2^reciprocal_bits / 10^q, rounded down
  reciprocal.limbs[reciprocal_bits / 32] = std::uint32_t{1} << (reciprocal_bits % 32);
  for (int q = 0; q <= formula_range; ++q, times_ten(ten_q), tenth(reciprocal)) {
    const int length = ten_q.bit_length();  // 2^(length-1) <= 10^q < 2^length
    // and 2^-length < 10^-q < 2^(1-length) for q >= 1
    t.formulas_hold = t.formulas_hold && binary_exponent(q) == length - 64 &&
                      (q == 0 || binary_exponent(-q) == -length - 63);
    if (q <= highest_power) t.power[q - lowest_power] = shifted_down(ten_q, length - 64).q;
    if (q - 1 <= highest_guess) {  // the smallest double at least 10^q
      const int ulp = length - 1 - 52;
      t.threshold[q - 1 - lowest_guess] = double_bits(shifted_down(ten_q, ulp).rounded_up(), ulp);
    }
    if (q == 0) continue;
    // 2^n / 10^q is never an integer: 10^q has the factor 5.
    if (-q >= lowest_power) {
      t.power[-q - lowest_power] = shifted_down(reciprocal, reciprocal_bits - length - 63).q;
    }
    if (-q - 1 >= lowest_guess) {  // the smallest double at least 10^-q
      const int ulp = std::max(-length - 52, -1074);
      t.threshold[-q - 1 - lowest_guess] =
          double_bits(shifted_down(reciprocal, reciprocal_bits + ulp).q + 1, ulp);
    }
  }
  return t;
}

// Whether 10^k <= 2^e, with floor(log2 10^k) = binary_exponent(k) + 63 as
// the tables check it on -formula_range..formula_range; 10^k is a power of
// two only for k = 0.
constexpr bool power_of_ten_at_most_power_of_two(int k, int e) {
  return k == 0 ? e >= 0 : binary_exponent(k) + 63 < e;
}

// Whether decimal_exponent_guess(e) is floor(e log10 2) on the binary
// exponents of all doubles.
constexpr bool guess_holds() {
  for (int e = -1074; e <= 1023; ++e) {
    const int g = decimal_exponent_guess(e);
    if (!power_of_ten_at_most_power_of_two(g, e) || power_of_ten_at_most_power_of_two(g + 1, e)) {
      return false;
    }
  }
  return true;
}

inline constexpr Tables tables = make_tables();
static_assert(tables.formulas_hold, "binary_exponent fails on the range of doubles");
static_assert(guess_holds(), "decimal_exponent_guess fails on the range of doubles");
static_assert(tables.power[0 - lowest_power] == std::uint64_t{1} << 63);
static_assert(tables.power[1 - lowest_power] == std::uint64_t{10} << 60);
static_assert(tables.threshold[-1 - lowest_guess] == std::bit_cast<std::uint64_t>(1.0));
// 10^-323 lies between two and three of the least subnormal, 2^-1074.
static_assert(tables.threshold[-324 - lowest_guess] == 3);

constexpr std::array<std::uint64_t, 28> make_powers_of_five() {
  std::array<std::uint64_t, 28> p{};
  std::uint64_t five_i = 1;
  for (auto& power : p) {
    power = five_i;
    five_i *= 5;
  }
  return p;
}
inline constexpr std::array<std::uint64_t, 28> powers_of_five = make_powers_of_five();

}  // namespace launch::formatting
