// One line of text, put together at the place it is given: the room a
// channel's block reserved for it, or a buffer of the caller's.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "number_text/number_text.h"

namespace launch {

// The text of one number as a line wrote it, kept so that a later line
// that writes the same double again copies its bytes instead of formatting
// it again: the same bits give the same text.
class KeptText {
 public:
  // Every "%g" text, and "%lf" of up to nine digits before the point (eight
  // with a sign); a longer one is not kept. Sixteen bytes are copied in one
  // move of a vector register.
  static constexpr std::size_t capacity = 16;
  static_assert(capacity >= general_text_longest);

  // It always holds a double and its text, so that whether it holds a
  // value is one comparison: before the first, and in place of a text too
  // long to keep, a NaN and "nan", which is how every NaN reads.
  bool holds(double value) const { return std::bit_cast<std::uint64_t>(value) == bits_; }
  // Copies the whole capacity, which a line's room always has past the
  // number's place: the bytes after its end are overwritten by what
  // follows, or are not part of the line.
  char* copy_to(char* out) const {
    std::memcpy(out, text_, capacity);
    return out + size_;
  }
  void keep(double value, const char* begin, const char* end) {
    const auto size = static_cast<std::size_t>(end - begin);
    if (size > capacity) [[unlikely]] {
      *this = KeptText();
      return;
    }
    size_ = static_cast<unsigned char>(size);
    bits_ = std::bit_cast<std::uint64_t>(value);
    std::memcpy(text_, begin, capacity);
  }

 private:
  std::uint64_t bits_ = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());
  unsigned char size_ = 3;
  char text_[capacity] = {'n', 'a', 'n'};
};

// Inline, so that the words' lengths are known where they are added.
class Line {
 public:
  // The longest line holds four numbers and a few words.
  static constexpr std::size_t capacity = 4 * number_text_max + 64;

  explicit Line(char* start) : start_(start), end_(start) {}

  Line& text(std::string_view s) {
    std::memcpy(end_, s.data(), s.size());
    end_ += s.size();
    return *this;
  }
  // A word of the program's, a string literal: all of it but the final NUL.
  // A short one is stored as a whole register of four or eight bytes, whose
  // bytes past its end are overwritten by what follows or are not part of
  // the line, as a number's last word is.
  template <std::size_t n>
  Line& text(const char (&word)[n]) {
    constexpr std::size_t size = n - 1;
    constexpr std::size_t stored = size < 4 ? 4 : 8;
    if constexpr (std::endian::native == std::endian::little && (size == 2 || size == 3 ||
                                                                  (size > 4 && size < 8))) {
      std::uint64_t bytes = 0;
      for (std::size_t i = 0; i < size; ++i) {
        bytes |= std::uint64_t{static_cast<unsigned char>(word[i])} << (8 * i);
      }
      std::memcpy(end_, &bytes, stored);
    } else {
      std::memcpy(end_, word, size);
    }
    end_ += size;
    return *this;
  }
  Line& general(double value) {  // "%g"
    end_ = write_general(end_, value);
    return *this;
  }
  Line& fixed(double value) {  // "%lf"
    end_ = write_fixed(end_, value);
    return *this;
  }
  // The same, copied from kept if it holds value, and kept for the next.
  Line& general(double value, KeptText& kept) {
    return kept_or_written<write_general>(value, kept);
  }
  Line& fixed(double value, KeptText& kept) { return kept_or_written<write_fixed>(value, kept); }
  char* end() const { return end_; }
  std::string_view view() const { return {start_, static_cast<std::size_t>(end_ - start_)}; }

 private:
  template <char* (*write)(char*, double)>
  Line& kept_or_written(double value, KeptText& kept) {
    if (kept.holds(value)) {
      end_ = kept.copy_to(end_);
    } else {
      char* const begin = end_;
      end_ = write(begin, value);
      kept.keep(value, begin, end_);
    }
    return *this;
  }

  char* start_;
  char* end_;
};

}  // namespace launch
