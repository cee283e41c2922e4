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

// Every finite double: the same digits as the C library's printf.
TEST(NumberText, AgreesWithPrintf) {
  std::vector<double> values = {
      std::numeric_limits<double>::max(),     -std::numeric_limits<double>::max(),
      std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
      0.5, 1.5, 2.5, 0.0000005, 0.0000015, 9.9999949999999e-5, 99999.95, 999999.5,
  };
  // Exact binary ties at the sixth decimal: odd multiples of 1/2^k.
  for (int k = 7; k <= 20; ++k) {
    for (int odd = 1; odd < 200; odd += 2) values.push_back(odd / std::ldexp(1.0, k));
  }
  std::mt19937_64 random(20261216);
  for (int i = 0; i < 200000; ++i) {
    values.push_back(std::bit_cast<double>(random()));  // the whole range
  }
  std::uniform_real_distribution<double> flight(-2000.0, 2000.0);
  for (int i = 0; i < 100000; ++i) values.push_back(flight(random));
  std::uniform_int_distribution<int> scale(-30, 30);
  for (int i = 0; i < 100000; ++i) {
    values.push_back(flight(random) * std::pow(10.0, scale(random)));
  }

  int failures = 0;
  for (double v : values) {
    if (std::isnan(v)) continue;
    if (general(v) != printf_general(v)) {
      ADD_FAILURE() << "general of " << printf_fixed(v) << ": " << general(v);
      ++failures;
    }
    if (fixed(v) != printf_fixed(v)) {
      ADD_FAILURE() << "fixed of " << printf_general(v) << ": " << fixed(v);
      ++failures;
    }
    if (failures > 10) break;
  }
}

}  // namespace
