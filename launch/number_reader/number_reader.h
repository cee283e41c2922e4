// Reads one number the way formatted extraction of a double reads it in the
// classic locale, and converts it with one correctly rounded conversion, so
// the same text gives the same double on every platform.
#pragma once

#include <cstddef>
#include <string>

#include "number_reader/input_bytes.h"

namespace launch {

enum class ReadStatus {
  number,        // value holds the number read
  not_a_number,  // the text does not start with a number
  out_of_range,  // beyond the largest double
  too_long,      // a word longer than number_length_max bytes
  ended,         // no more input
  unreadable,    // the input could not be read: error holds the errno
};

struct ReadOutcome {
  ReadStatus status;
  double value = 0;
  std::string text;  // the offending text, shortened and made printable
  int error = 0;
};

// A longer word would only hold memory for nothing: no double needs it. It
// is refused at its next byte, whatever it holds.
inline constexpr std::size_t number_length_max = 4096;

// Leading white space (line ends included) is skipped; then an optional
// sign, digits with an optional point, an optional exponent, and white space
// or the end of the input after it: "0,5", "1kg" and "0x10" are not numbers.
// Nothing after the byte that ends the number is read.
ReadOutcome read_number(InputBytes& in);

// Quoted in a message: at most excerpt_max bytes of the text (then "..."),
// every byte outside printable ASCII (and the quote and backslash) as \xNN.
inline constexpr std::size_t excerpt_max = 40;
std::string printable_excerpt(const std::string& raw);

}  // namespace launch
