// The formatter's two texts of a value as strings, for the tests.
#pragma once

#include <string>

#include "number_text/number_text.h"

namespace testing_support {

inline std::string general(double value) {
  char out[launch::number_text_max];
  return {out, launch::write_general(out, value)};
}

inline std::string fixed(double value) {
  char out[launch::number_text_max];
  return {out, launch::write_fixed(out, value)};
}

}  // namespace testing_support
