#include "number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace launch {
namespace {

constexpr int exponent_digits_min = 3;

// Whatever the sign bit of a NaN, it reads "nan": what a reader of the file
// or the trace needs to know is that the value is not a number.
char* write_non_finite(char* out, double value) {
  const char* text = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  const std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return out + length;
}

// to_chars writes at least two exponent digits; pad them to three.
char* widen_exponent(char* begin, char* end) {
  char* e = static_cast<char*>(std::memchr(begin, 'e', end - begin));
  if (e == nullptr) return end;
  char* digits = e + 2;  // past the sign
  const int missing = exponent_digits_min - static_cast<int>(end - digits);
  if (missing <= 0) return end;
  std::memmove(digits + missing, digits, end - digits);
  std::memset(digits, '0', missing);
  return end + missing;
}

}  // namespace

char* write_general(char* out, double value) {
  if (!std::isfinite(value)) return write_non_finite(out, value);
  const auto result = std::to_chars(out, out + number_text_max, value,
                                    std::chars_format::general, 6);
  return widen_exponent(out, result.ptr);
}

char* write_fixed(char* out, double value) {
  if (!std::isfinite(value)) return write_non_finite(out, value);
  return std::to_chars(out, out + number_text_max, value,
                       std::chars_format::fixed, 6)
      .ptr;
}

}  // namespace launch
