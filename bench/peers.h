// What the formatter is measured against: std::to_chars with the same
// precision and format, and the C library's snprintf, each writing into a
// buffer of number_text_max bytes.
#pragma once

#include <charconv>
#include <cstdio>

#include "number_text/number_text.h"

namespace bench {

inline char* to_chars_general(char* out, double v) {
  return std::to_chars(out, out + launch::number_text_max, v, std::chars_format::general, 6).ptr;
}
inline char* to_chars_fixed(char* out, double v) {
  return std::to_chars(out, out + launch::number_text_max, v, std::chars_format::fixed, 6).ptr;
}
inline char* snprintf_general(char* out, double v) {
  return out + std::snprintf(out, launch::number_text_max, "%g", v);
}
inline char* snprintf_fixed(char* out, double v) {
  return out + std::snprintf(out, launch::number_text_max, "%lf", v);
}

}  // namespace bench
