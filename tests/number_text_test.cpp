#include "number_text.h"

#include "printf_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

using testing_support::printf_fixed;
using testing_support::printf_general;

std::string general(double value) {
  char out[launch::number_text_max];
  return {out, launch::write_general(out, value)};
}

std::string fixed(double value) {
  char out[launch::number_text_max];
  return {out, launch::write_fixed(out, value)};
}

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
  for (int k = -30; k <= 30; ++k) around(9.999995 * std::pow(10.0, k));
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

TEST(NumberText, AgreesWithPrintfOnAMix) {
  std::mt19937_64 random(7);
  expect_printf_digits(mixed_values(random));
}

}  // namespace
