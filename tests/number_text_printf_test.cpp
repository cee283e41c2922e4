// Both formats against the C library's printf on many values at once, in
// threads: NUMBER_TEXT_VALUES of them (a short run by default; the long
// run, 10^8, is the CTest label "long", see CONTRIBUTING), drawn in turn
// from families that hit the formats' hard cases, every power of ten and
// its neighbours on top.
#include "number_text/number_text.h"

#include "near_halves.h"
#include "number_texts.h"
#include "printf_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::fixed;
using testing_support::general;
using testing_support::near_half;
using testing_support::printf_fixed;
using testing_support::printf_general;

constexpr double inf = std::numeric_limits<double>::infinity();

double nudged(double value, int ulps) {
  for (; ulps > 0; --ulps) value = std::nextafter(value, inf);
  for (; ulps < 0; ++ulps) value = std::nextafter(value, -inf);
  return value;
}

double parsed(const char* format, std::uint64_t a, std::uint64_t b, int c) {
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(a),
                static_cast<unsigned long long>(b), c);
  return std::strtod(text, nullptr);
}

// One value of each family in turn; random supplies every choice.
class Families {
 public:
  static constexpr int count = 8;

  explicit Families(std::uint64_t seed) : random_(seed) {}

  double value(int family) {
    const double sign = random_() % 2 == 0 ? 1.0 : -1.0;
    switch (family) {
      case 0:  // any bit pattern: subnormals, huge values, inf and nan too
        return std::bit_cast<double>(random_());
      case 1:  // a trajectory's values, full mantissas
        return uniform(-2000.0, 2000.0);
      case 2:  // the same, scaled far from one
        return uniform(-2000.0, 2000.0) * std::pow(10.0, pick(-30, 30));
      case 3:  // the nearest doubles to d.ddddd5e+K, and their neighbours
        return sign * nudged(parsed("%llu.%05llu5e%d", pick(1, 9), pick(0, 99999), pick(-320, 307)),
                             pick(-3, 3));
      case 4:  // the nearest doubles to W.dddddd5, and their neighbours
        return sign * nudged(parsed("%llu.%06llu5e%d", random_() >> pick(10, 63), pick(0, 999999), 0),
                             pick(-3, 3));
      case 5:  // value * 10^p within 2^-30 of a half, or on it: six digits
        return sign * near_half_scaled(pick(-2, 5));
      case 6:  // the same for six decimals
        return sign * near_half_of(6, pick(-7, 45));
      default:  // exact ties above 10^6 and of six decimals, and their neighbours
        return sign * nudged(random_() % 2 == 0 ? large_tie() : fixed_tie(), pick(-2, 2));
    }
  }

 private:
  std::uint64_t pick(std::uint64_t low, std::uint64_t high) { return low + random_() % (high - low + 1); }
  int pick(int low, int high) { return low + static_cast<int>(random_() % static_cast<std::uint64_t>(high - low + 1)); }
  double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

  // A double of decimal exponent k (its binary exponent from those that
  // reach it) near a half of its sixth digit.
  double near_half_scaled(int k) {
    const int lowest_e = static_cast<int>(std::floor(k * 3.321928094887362));
    return near_half_of(5 - k, pick(lowest_e, lowest_e + 3));
  }

  // value * 10^p from a half by d / 2^s, |d| up to 2^(s - 30) on a log
  // scale, or exactly on it one time in eight.
  double near_half_of(int p, int e) {
    const int s = 52 - e - p;
    std::int64_t d = 0;
    if (random_() % 8 != 0) {
      const double bits = uniform(0.0, std::max(0, s - 30));
      d = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::exp2(bits)));
      if (random_() % 2 == 0) d = -d;
    }
    return near_half(p, e, d, random_());
  }

  // (2n + 1) * 10^q / 2, n of six digits, exactly a double: 5^q (2n + 1)
  // below 2^53.
  double large_tie() {
    const std::uint64_t odd = 2 * pick(std::uint64_t{100000}, std::uint64_t{999999}) + 1;
    std::uint64_t v = odd;
    int q = 0;
    for (const int most = pick(1, 14); q < most && v < (std::uint64_t{1} << 53) / 5; ++q) v *= 5;
    return std::ldexp(static_cast<double>(v), q - 1);
  }

  // W + j / 128, j odd: the millionths W.ddddddd5 exactly.
  double fixed_tie() {
    const double whole = std::floor(std::ldexp(uniform(0.0, 1.0), pick(0, 44)));
    return whole + static_cast<double>(2 * pick(0, 63) + 1) / 128;
  }

  std::mt19937_64 random_;
};

std::vector<double> powers_of_ten_and_neighbours() {
  std::vector<double> values;
  for (int k = -323; k <= 308; ++k) {
    for (const char* head : {"1e", "9.999995e", "9.9999995e"}) {
      const double power = std::strtod((head + std::to_string(k)).c_str(), nullptr);
      for (int ulps = -3; ulps <= 3; ++ulps) values.push_back(nudged(power, ulps));
    }
  }
  return values;
}

struct Mismatches {
  std::uint64_t general = 0, fixed = 0;
  std::vector<std::string> first;
};

class Checker {
 public:
  void check(double value, Mismatches& found) const {
    if (general(value) != printf_general(value)) note(found.general, found, "general", value, general(value));
    if (fixed(value) != printf_fixed(value)) note(found.fixed, found, "fixed", value, fixed(value));
  }

 private:
  static void note(std::uint64_t& count, Mismatches& found, const char* format, double value,
                   const std::string& text) {
    if (++count <= 3) {
      char bits[32];
      std::snprintf(bits, sizeof bits, "%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
      found.first.push_back(std::string(format) + " of " + bits + " (" + printf_general(value) + "): " + text +
                            ", printf " + (format[0] == 'g' ? printf_general(value) : printf_fixed(value)));
    }
  }
};

std::uint64_t values_asked() {
  const char* asked = std::getenv("NUMBER_TEXT_VALUES");
  return asked != nullptr ? std::strtoull(asked, nullptr, 10) : 1000000;
}

TEST(NumberTextAgainstPrintf, ManyValuesOfEachFamily) {
  const std::uint64_t total = values_asked();
  constexpr std::uint64_t chunk = 1 << 14;
  std::atomic<std::uint64_t> next{0};
  Mismatches all;
  std::mutex joining;
  auto work = [&] {
    Mismatches found;
    const Checker checker;
    for (std::uint64_t c; (c = next.fetch_add(1)) * chunk < total;) {
      Families families(c * 0x9E3779B97F4A7C15 + 20261216);
      const std::uint64_t end = std::min(total, (c + 1) * chunk);
      for (std::uint64_t i = c * chunk; i < end; ++i) {
        checker.check(families.value(static_cast<int>(i % Families::count)), found);
      }
    }
    const std::lock_guard<std::mutex> lock(joining);
    all.general += found.general;
    all.fixed += found.fixed;
    all.first.insert(all.first.end(), found.first.begin(), found.first.end());
  };
  std::vector<std::thread> threads(std::max(1u, std::thread::hardware_concurrency()));
  for (auto& thread : threads) thread = std::thread(work);
  for (auto& thread : threads) thread.join();
  const Checker checker;
  for (const double v : powers_of_ten_and_neighbours()) checker.check(v, all);
  std::cout << total << " values and the powers of ten: " << all.general << " \"%g\" and " << all.fixed
            << " \"%lf\" texts unlike printf's\n";
  for (const std::string& first : all.first) ADD_FAILURE() << first;
  EXPECT_EQ(all.general, 0u);
  EXPECT_EQ(all.fixed, 0u);
}

}  // namespace
