// The C library's own digits for the two number formats, as references for
// the tests: "%g" with the exponent widened to three digits, and "%lf"; any
// value that is not a number reads "nan".
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

namespace testing_support {

inline std::string printf_general(double value) {
  if (std::isnan(value)) return "nan";
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  std::string s = text;
  const auto e = s.find('e');
  if (e != std::string::npos && s.size() - (e + 2) < 3) {
    s.insert(s.begin() + static_cast<long>(e) + 2, '0');
  }
  return s;
}

inline std::string printf_fixed(double value) {
  if (std::isnan(value)) return "nan";
  char text[400];
  return {text, static_cast<std::size_t>(std::snprintf(text, sizeof text, "%lf", value))};
}

}  // namespace testing_support
