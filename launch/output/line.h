// One line of text, put together at the place it is given: the room a
// channel's block reserved for it, or a buffer of the caller's.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "number_text/number_text.h"

namespace launch {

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
  Line& general(double value) {  // "%g"
    end_ = write_general(end_, value);
    return *this;
  }
  Line& fixed(double value) {  // "%lf"
    end_ = write_fixed(end_, value);
    return *this;
  }
  char* end() const { return end_; }
  std::string_view view() const { return {start_, static_cast<std::size_t>(end_ - start_)}; }

 private:
  char* start_;
  char* end_;
};

}  // namespace launch
