#include "number_reader/number_reader.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace launch {
namespace {

bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

// What may follow a number: white space, or the end of the input.
bool ends_word(int c) { return is_space(c) || c == InputBytes::end; }

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The text of a number as it is read, from the bytes that may make one. No
// text grows past number_length_max bytes, whatever follows what: the byte
// after that many is left unread and the text marked too long.
class NumberText {
 public:
  explicit NumberText(InputBytes& in) : in_(in) {}

  // Takes the next byte if it is one of set; whether it did.
  bool one_of(const char* set) {
    const int c = in_.peek();
    return c > 0 && std::strchr(set, c) != nullptr && take();
  }
  // Takes the digits that come next; whether there were any.
  bool digits() {
    const std::size_t before = text_.size();
    while (is_digit(in_.peek()) && take()) {
    }
    return text_.size() > before;
  }
  bool too_long() const { return too_long_; }
  std::string& text() { return text_; }

 private:
  bool take() {
    if (text_.size() >= number_length_max) {
      too_long_ = true;
      return false;
    }
    text_.push_back(static_cast<char>(in_.peek()));
    in_.advance();
    return true;
  }

  InputBytes& in_;
  std::string text_;
  bool too_long_ = false;
};

// The rest of the word after a failed number, for the message only.
void take_rest_of_word(InputBytes& in, std::string& text) {
  while (text.size() <= excerpt_max && in.peek() >= 0 && !is_space(in.peek())) {
    text.push_back(static_cast<char>(in.peek()));
    in.advance();
  }
}

// True when a number text whose conversion is out of range lies below one,
// that is, it underflowed rather than overflowed.
bool below_one(const std::string& text) {
  std::size_t i = (text[0] == '+' || text[0] == '-') ? 1 : 0;
  long position = 0;  // decimal place of the first non-zero digit
  bool seen_point = false;
  bool seen_nonzero = false;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      seen_point = true;
    } else if (!seen_nonzero) {
      if (text[i] != '0') seen_nonzero = true;
      if (seen_nonzero && !seen_point) ++position;
      if (!seen_nonzero && seen_point) --position;
    } else if (!seen_point) {
      ++position;
    }
  }
  long exponent = 0;
  bool negative = false;
  if (i < text.size()) ++i;  // past the e
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  for (; i < text.size(); ++i) {
    if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
  }
  if (negative) exponent = -exponent;
  return position + exponent <= 0;
}

ReadOutcome convert(const std::string& text) {
  // from_chars takes no leading plus sign.
  const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
  const char* end = text.data() + text.size();
  double value = 0;
  const auto result = std::from_chars(begin, end, value);
  if (result.ec == std::errc::result_out_of_range) {
    // Formatted extraction takes an underflow as a zero of the same sign.
    if (below_one(text)) return {ReadStatus::number, text[0] == '-' ? -0.0 : 0.0, {}};
    return {ReadStatus::out_of_range, 0, printable_excerpt(text)};
  }
  if (result.ec != std::errc() || result.ptr != end) {
    return {ReadStatus::not_a_number, 0, printable_excerpt(text)};
  }
  return {ReadStatus::number, value, {}};
}

}  // namespace

std::string printable_excerpt(const std::string& raw) {
  std::string shown;
  const std::size_t kept = raw.size() > excerpt_max ? excerpt_max : raw.size();
  for (std::size_t i = 0; i < kept; ++i) {
    const auto c = static_cast<unsigned char>(raw[i]);
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      shown += escaped;
    } else {
      shown.push_back(static_cast<char>(c));
    }
  }
  if (kept < raw.size()) shown += "...";
  return shown;
}

ReadOutcome read_number(InputBytes& in) {
  while (is_space(in.peek())) in.advance();
  if (in.peek() == InputBytes::end) return {ReadStatus::ended, 0, {}};
  if (in.peek() == InputBytes::failed) return {ReadStatus::unreadable, 0, {}, in.error()};

  NumberText number(in);
  number.one_of("+-");
  const bool whole_digits = number.digits();
  const bool fraction_digits = number.one_of(".") && number.digits();
  bool complete = whole_digits || fraction_digits;
  if (complete && number.one_of("eE")) {
    number.one_of("+-");
    complete = number.digits();
  }

  std::string& text = number.text();
  // The word goes on past as many bytes as a number may have.
  if (number.too_long() || (text.size() >= number_length_max && !ends_word(in.peek()))) {
    return {ReadStatus::too_long, 0, printable_excerpt(text)};
  }
  if (in.peek() == InputBytes::failed) return {ReadStatus::unreadable, 0, {}, in.error()};
  if (!complete || !ends_word(in.peek())) {
    take_rest_of_word(in, text);
    return {ReadStatus::not_a_number, 0, printable_excerpt(text)};
  }
  return convert(text);
}

}  // namespace launch
