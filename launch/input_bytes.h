// The bytes the dialogue reads: standard input, or a text held in memory
// (tests and the fuzzer read from memory through the same code).
#pragma once

#include <cstdio>
#include <string_view>

namespace launch {

class InputBytes {
 public:
  static constexpr int end = -1;

  explicit InputBytes(std::FILE* file) : file_(file) {}
  explicit InputBytes(std::string_view text) : text_(text) {}

  // The next byte (0..255) without taking it, or end.
  int peek();
  void advance();

 private:
  static constexpr int none = -2;

  std::FILE* file_ = nullptr;
  std::string_view text_;
  int lookahead_ = none;
};

}  // namespace launch
