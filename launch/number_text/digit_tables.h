// The texts of 0 to 999 that the formats put together, worked out by the
// compiler: a number's digits three at a time, one table load each.
#pragma once

#include <array>
#include <cstdint>

namespace launch::formatting {

// The three digits of each i below 1000 as the values 0 to 9, a byte each,
// the first in the lowest byte: "007" is 0, 0, 7.
constexpr std::array<std::uint32_t, 1000> make_three_digit_values() {
  std::array<std::uint32_t, 1000> t{};
  for (std::uint32_t i = 0; i < t.size(); ++i) t[i] = i / 100 | (i / 10 % 10) << 8 | (i % 10) << 16;
  return t;
}
inline constexpr std::array<std::uint32_t, 1000> three_digit_values = make_three_digit_values();

// The same as text: "007" is '0', '0', '7'.
constexpr std::array<std::uint32_t, 1000> make_three_digit_texts() {
  std::array<std::uint32_t, 1000> t = three_digit_values;
  for (auto& text : t) text += 0x303030;
  return t;
}
inline constexpr std::array<std::uint32_t, 1000> three_digit_texts = make_three_digit_texts();

// The text of each i below 1000 without leading zeros ("0" for zero), the
// first character in the lowest byte, and its length in the top byte.
constexpr std::array<std::uint32_t, 1000> make_short_texts() {
  std::array<std::uint32_t, 1000> t{};
  for (std::uint32_t i = 0; i < t.size(); ++i) {
    const std::uint32_t length = i >= 100 ? 3 : (i >= 10 ? 2 : 1);
    const std::uint32_t text = length == 3 ? ('0' + i / 100) | ('0' + i / 10 % 10) << 8 | ('0' + i % 10) << 16
                               : length == 2 ? ('0' + i / 10) | ('0' + i % 10) << 8
                                             : '0' + i;
    t[i] = text | length << 24;
  }
  return t;
}
inline constexpr std::array<std::uint32_t, 1000> short_texts = make_short_texts();

static_assert(three_digit_values[7] == 0x070000 && three_digit_values[120] == 0x000201 &&
              three_digit_values[999] == 0x090909);
static_assert(short_texts[0] == (0x01000000 | '0') && short_texts[42] == (0x02000000 | '2' << 8 | '4') &&
              short_texts[105] == (0x03000000 | '5' << 16 | '0' << 8 | '1'));

}  // namespace launch::formatting
