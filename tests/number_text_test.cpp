#include "number_text/number_text.h"

#include "arc.h"
#include "flight.h"
#include "near_halves.h"
#include "number_texts.h"
#include "printf_text.h"
#include "run_end/step_limit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace {

using testing_support::fixed;
using testing_support::general;
using testing_support::inverse_mod_2_64;
using testing_support::printf_fixed;
using testing_support::printf_general;

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan_negative = -std::numeric_limits<double>::quiet_NaN();

TEST(NumberText, KnownTexts) {
  struct Case {
    double value;
    const char* general;
    const char* fixed;
  };
  const Case cases[] = {
      {0.0, "0", "0.000000"},
      {-0.0, "-0", "-0.000000"},
      {-9.8, "-9.8", "-9.800000"},
      {1e-5, "1e-005", "0.000010"},
      {4.48966e-10, "4.48966e-010", "0.000000"},
      {-7.07107e6, "-7.07107e+006", "-7071070.000000"},
      {0.0078125, "0.0078125", "0.007812"},  // tie: to even
      {0.0234375, "0.0234375", "0.023438"},  // tie: to even, upward
      {123456.5, "123456", "123456.500000"},
      {123457.5, "123458", "123457.500000"},
      {999999.4, "999999", "999999.400000"},
      {999999.5, "1e+006", "999999.500000"},
      {0.0001, "0.0001", "0.000100"},
      {0.0000999994, "9.99994e-005", "0.000100"},
      {1e100, "1e+100", nullptr},
      {inf, "inf", "inf"},
      {-inf, "-inf", "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan", "nan"},
      {nan_negative, "nan", "nan"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(general(c.value), c.general) << c.general;
    if (c.fixed != nullptr) {
      EXPECT_EQ(fixed(c.value), c.fixed) << c.general;
    }
  }
}

// The longest texts, on which the documented disk use rests.
TEST(NumberText, LongestTexts) {
  const double largest = std::numeric_limits<double>::max();
  EXPECT_EQ(fixed(-largest), printf_fixed(-largest));
  EXPECT_EQ(fixed(-largest).size(), launch::fixed_text_longest);
  EXPECT_EQ(general(-largest), "-1.79769e+308");
  EXPECT_EQ(general(-largest).size(), launch::general_text_longest);
}

// Doubles on both sides of the points where a printed digit changes:
// d.ddddd5 x 10^k for "%g", n.nnnnnn5 for "%lf", and the exponent switches.
std::vector<double> next_to_rounding_boundaries(std::mt19937_64& random) {
  std::vector<double> values;
  auto around = [&](double boundary) {
    double below = boundary, above = boundary;
    for (int i = 0; i < 3; ++i) {
      values.push_back(below);
      values.push_back(above);
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, inf);
    }
  };
  std::uniform_int_distribution<int> six(100000, 999999), exponent(-22, 22);
  for (int i = 0; i < 100000; ++i) {
    around((six(random) + 0.5) * std::pow(10.0, exponent(random) - 5));
  }
  std::uniform_int_distribution<long long> micro(0, 999999999999);
  for (int i = 0; i < 100000; ++i) around((micro(random) + 0.5) / 1e6);
  // Every power of ten a double reaches, where the exponent changes, and
  // 9.999995 x 10^k, where the sixth digit carries into the exponent.
  for (int k = -323; k <= 308; ++k) {
    const std::string power = "1e" + std::to_string(k);
    around(std::strtod(power.c_str(), nullptr));
    around(std::strtod(("9.999995" + power.substr(1)).c_str(), nullptr));
  }
  return values;
}

// Doubles whose six significant digits lie exactly halfway, and doubles a
// hair from halfway: value * 10^p within 2^-46 of a half, closer than any
// neighbouring double. For 1e-2 <= value < 1e6, value = m * 2^(e - 52)
// with 2^52 <= m < 2^53, so value * 10^p = m * 5^p / 2^s with
// s = 52 - e - p, and a choice of m * 5^p = 2^(s-1) + d (mod 2^s) puts it
// d / 2^s from a half.
std::vector<double> halfway_and_a_hair_from_it(std::mt19937_64& random) {
  std::vector<double> values;
  for (int k = -2; k <= 5; ++k) {
    const int p = 5 - k;
    std::uint64_t five_p = 1;
    for (int i = 0; i < p; ++i) five_p *= 5;
    const int lowest_e = static_cast<int>(std::floor(k * 3.321928094887362));
    for (int e = lowest_e; e <= lowest_e + 3; ++e) {
      const int s = 52 - e - p;
      const std::uint64_t modulus_mask = (std::uint64_t{1} << s) - 1;
      for (int d = -3; d <= 3; ++d) {
        const std::uint64_t target = (std::uint64_t{1} << (s - 1)) + static_cast<std::uint64_t>(d);
        const std::uint64_t low = (target * inverse_mod_2_64(five_p)) & modulus_mask;
        for (int i = 0; i < 20; ++i) {
          const std::uint64_t high = random() % (std::uint64_t{1} << (53 - s));
          const std::uint64_t m = (high << s) | low;
          if (m < (std::uint64_t{1} << 52)) continue;
          values.push_back(std::ldexp(static_cast<double>(m), e - 52));
        }
      }
    }
  }
  // Exact ties of large integers: (2n + 1) x 10^q / 2, n of six digits.
  std::uniform_int_distribution<std::uint64_t> six(100000, 999999);
  for (int q = 1; q <= 9; ++q) {
    for (int i = 0; i < 200; ++i) {
      std::uint64_t v = (2 * six(random) + 1) * 5;
      for (int j = 1; j < q; ++j) v *= 10;
      values.push_back(static_cast<double>(v));
    }
  }
  return values;
}

// A realistic mix: trajectory values with full mantissas and both signs,
// over the scales a flight produces, and the whole range of bit patterns.
std::vector<double> mixed_values(std::mt19937_64& random) {
  std::vector<double> values;
  std::uniform_real_distribution<double> flight(-2000.0, 2000.0);
  std::uniform_int_distribution<int> scale(-30, 30);
  for (int i = 0; i < 600000; ++i) values.push_back(flight(random));
  for (int i = 0; i < 600000; ++i) values.push_back(flight(random) * std::pow(10.0, scale(random)));
  for (int i = 0; i < 600000; ++i) values.push_back(std::bit_cast<double>(random()));
  return values;
}

// Every value the long runs write, every twentieth step or record: the
// flight of dragtrace 0 0 100 1e-5 45 0.001 1 and the arc of arctrace
// 0 0 100 1e-5 45.
class RunValues {
 public:
  std::vector<double> values;

  void velocity(double xmi, double x0, double x1, double Vx) {
    if (kept()) values.insert(values.end(), {xmi, x0, x1, Vx});
  }
  void position(double t, double x1, double y1) {
    if (kept()) values.insert(values.end(), {t, x1, y1});
  }
  void record(double x1, double y1) {
    if (kept()) values.insert(values.end(), {x1, y1});
    ++count_;
  }
  void record(double x, double t_next, double t, double y) {
    if (kept()) values.insert(values.end(), {x, t_next, t, y});
    ++count_;
  }
  bool records_lost() const { return false; }

 private:
  bool kept() const { return count_ % 20 == 0; }
  std::uint64_t count_ = 0;
};

std::vector<double> values_of_long_runs() {
  RunValues run;
  const launch::Launch drag{0, 0, 100, 1e-5, 45, 0.001, 1};
  dragtrace::Flight flight = dragtrace::start_flight(drag, launch::derive_velocity(drag.alf, drag.v0));
  while (dragtrace::step(flight, run)) {
  }
  const launch::Launch free{0, 0, 100, 1e-5, 45, 0, 0};
  arctrace::Arc arc = arctrace::start_arc(free, launch::derive_velocity(free.alf, free.v0));
  const volatile std::sig_atomic_t never = 0;
  arctrace::tabulate(arc, run, {never, launch::step_limit});
  return run.values;
}

std::vector<double> special_values() {
  std::vector<double> values = {
      std::numeric_limits<double>::max(),       -std::numeric_limits<double>::max(),
      std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::min(),       0x1p-56, 0x1p-57, 0x1p40, 999999.5,
      -0.0,  0.0, 1e-17, 1e22, 1e23,
  };
  // Exact binary ties at the sixth decimal: odd multiples of 1/2^k.
  for (int k = 7; k <= 26; ++k) {
    for (int odd = 1; odd < 2000; odd += 2) {
      values.push_back(odd / std::ldexp(1.0, k));
      values.push_back(-odd / std::ldexp(1.0, k));
    }
  }
  // Ties at the sixth significant digit: d.ddddd5 exactly, scaled by 2^k.
  for (int d = 1000005; d < 1000405; d += 10) {
    for (int k = -30; k <= 30; ++k) values.push_back(std::ldexp(d, k));
  }
  // Every binary exponent, the subnormals among them, and the ends of the
  // range: the least subnormals and the largest doubles.
  for (int e = -1074; e <= 1023; ++e) {
    values.push_back(std::ldexp(1.0, e));
    values.push_back(std::ldexp(1.9999999999999998, e));
  }
  double least = 0, largest = std::numeric_limits<double>::max();
  for (int i = 0; i < 1000; ++i) {
    least = std::nextafter(least, 1.0);
    values.insert(values.end(), {least, largest});
    largest = std::nextafter(largest, 0.0);
  }
  return values;
}

void expect_printf_digits(const std::vector<double>& values) {
  int failures = 0;
  for (double v : values) {
    if (std::isnan(v)) continue;
    if (general(v) != printf_general(v)) {
      ADD_FAILURE() << "general of " << printf_general(v) << ": " << general(v);
      ++failures;
    }
    if (fixed(v) != printf_fixed(v)) {
      ADD_FAILURE() << "fixed of " << printf_general(v) << ": " << fixed(v);
      ++failures;
    }
    if (failures > 10) return;
  }
}

TEST(NumberText, AgreesWithPrintfOnSpecialValues) { expect_printf_digits(special_values()); }

TEST(NumberText, AgreesWithPrintfNextToRoundingBoundaries) {
  std::mt19937_64 random(20261216);
  expect_printf_digits(next_to_rounding_boundaries(random));
}

TEST(NumberText, AgreesWithPrintfHalfwayAndAHairFromIt) {
  std::mt19937_64 random(5);
  expect_printf_digits(halfway_and_a_hair_from_it(random));
}

TEST(NumberText, AgreesWithPrintfOnTheValuesOfLongRuns) {
  expect_printf_digits(values_of_long_runs());
}

TEST(NumberText, AgreesWithPrintfOnAMix) {
  std::mt19937_64 random(7);
  expect_printf_digits(mixed_values(random));
}

}  // namespace
