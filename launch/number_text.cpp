#include "number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace launch {
namespace {

// Both formats are an exactly rounded decimal: the value times a power of
// ten, rounded to an integer half to even, which is what the C library's
// printf gives. "%lf" splits the value at the point and multiplies the
// bits after it by 10^6, exactly, in 128 bits. "%g" finds
// the decimal exponent k at once from a table, multiplies by 10^(5 - k)
// held to 64 bits (rounded down), and looks at the bits below the six
// digits: only when they lie within the product's error of one half is the
// exact value asked whether it is a tie (and, a hair from one, the exact
// digits taken from std::to_chars). Digits are made four or eight at a
// time in one 64-bit word, one a byte, and stored whole.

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

// v / 2^s, for s < 128.
std::uint64_t shifted(const U128& v, unsigned s) {
  if (s >= 64) return v.hi >> (s - 64);
  return s == 0 ? v.lo : (v.lo >> s) | (v.hi << (64 - s));
}

U128 plus(const U128& a, const U128& b) {
  const std::uint64_t lo = a.lo + b.lo;
  return {a.hi + b.hi + (lo < a.lo ? 1 : 0), lo};
}

// n / 2^shift rounded half to even, for 0 < shift < 128 and n below
// 2^127, with a quotient that fits in 64 bits: adding 2^(shift-1) - 1, and
// one more when the quotient is odd, carries exactly the halves that round
// up.
std::uint64_t shift_rounded(const U128& n, unsigned shift) {
  const U128 almost_half = shift > 64 ? U128{(std::uint64_t{1} << (shift - 65)) - 1, ~std::uint64_t{0}}
                                      : U128{0, (std::uint64_t{1} << (shift - 1)) - 1};
  return shifted(plus(plus(n, almost_half), {0, shifted(n, shift) & 1}), shift);
}

// ---- The tables, worked out by the compiler from exact integers ----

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
constexpr int lowest_power = -303;
constexpr int highest_power = 329;
// floor(e log10 2) for the binary exponents e of all doubles.
constexpr int lowest_guess = -324;
constexpr int highest_guess = 307;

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
constexpr int reciprocal_bits = 1200;
// The powers the exponent formulas are checked on: all that the tables and
// the guess need.
constexpr int formula_range = 330;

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

constexpr Tables tables = make_tables();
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
constexpr std::array<std::uint64_t, 28> powers_of_five = make_powers_of_five();

// ---- Digits ----

constexpr std::uint64_t zero_digits = 0x3030303030303030;  // '0' in every byte

// Digits are the values 0 to 9, one a byte, the first in the lowest byte:
// the order they are stored in. Each step divides several lanes at once by
// a multiply and a shift that are exact on their range (n < 10^4 by 100,
// n < 10^2 by 10). Inlined wherever used: a call would cost a quarter of
// their time.

// The two digits of each 16-bit lane (below 100) of pairs.
[[gnu::always_inline]] inline std::uint64_t digits_of_pairs(std::uint64_t pairs) {
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;
  return tens | ((pairs - tens * 10) << 8);
}

// The four digits of n < 10^4.
[[gnu::always_inline]] inline std::uint64_t four_digits(std::uint32_t n) {
  return digits_of_pairs((n / 100) | (std::uint64_t{n % 100} << 16));
}

// The eight digits of n < 10^8.
[[gnu::always_inline]] inline std::uint64_t eight_digits(std::uint32_t n) {
  const std::uint64_t fours = (n / 10000) | (std::uint64_t{n % 10000} << 32);
  const std::uint64_t hundreds = ((fours * 10486) >> 20) & 0x0000007F0000007F;
  return digits_of_pairs(hundreds | ((fours - hundreds * 100) << 16));
}

// Stores the eight bytes of word, the lowest first, whatever the byte order
// . The text after the end it returns
// is overwritten or not part of the number.
void put_word(char* out, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &word, 8);
  } else {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(word >> (8 * i));
  }
}

// The count digits of a digits word without their leading zeros ("0" for
// zero).
char* put_significant(char* out, std::uint64_t digits, unsigned count) {
  const unsigned leading_zeros = std::min(static_cast<unsigned>(std::countr_zero(digits)) / 8, count - 1);
  put_word(out, (digits + zero_digits) >> (8 * leading_zeros));
  return out + count - leading_zeros;
}

// The digits of n < 10^16 without its leading zeros; a run's values mostly
// have four at most.
char* put_integer(char* out, std::uint64_t n) {
  constexpr std::uint32_t ten_to_8 = 100000000;
  if (n < 10000) return put_significant(out, four_digits(static_cast<std::uint32_t>(n)), 4);
  if (n < ten_to_8) return put_significant(out, eight_digits(static_cast<std::uint32_t>(n)), 8);
  out = put_significant(out, eight_digits(static_cast<std::uint32_t>(n / ten_to_8)), 8);
  put_word(out, eight_digits(static_cast<std::uint32_t>(n % ten_to_8)) + zero_digits);
  return out + 8;
}

char* put_text(char* out, const char* text) {
  return std::copy(text, text + std::strlen(text), out);
}

// Whatever the sign bit of a NaN, it reads "nan": what a reader of the file
// or the trace needs to know is that the value is not a number.
char* write_non_finite(char* out, double value) {
  return put_text(out, std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf"));
}

constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t infinity_bits = 0x7FF0000000000000;
constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << 52) - 1;

// ---- "%lf" ----

// The fast path takes |value| below 2^40: a whole part of 13 digits at most.
constexpr std::uint64_t fixed_fast_limit_bits = std::bit_cast<std::uint64_t>(0x1p40);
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

char* write_fixed_fast(char* out, std::uint64_t magnitude_bits) {
  const Micro micro = micro_units(magnitude_bits);
  out = put_integer(out, micro.whole);
  const auto decimals = static_cast<std::uint32_t>(micro.decimals);
  put_word(out, '.' | ((eight_digits(decimals * 100) + zero_digits) << 8));
  return out + 7;
}

// ---- "%g" ----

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

[[gnu::noinline]] char* write_fixed_large(char* out, double value) {
  if (!std::isfinite(value)) return write_non_finite(out, value);
  return std::to_chars(out, out + number_text_max, value, std::chars_format::fixed, 6).ptr;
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

char* write_fixed(char* out, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t magnitude_bits = bits & ~sign_bit;
  if (magnitude_bits >= fixed_fast_limit_bits) return write_fixed_large(out, value);
  *out = '-';
  return write_fixed_fast(out + (bits >> 63), magnitude_bits);
}

}  // namespace launch
