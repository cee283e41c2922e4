// The bytes the dialogue reads: standard input, or a text held in memory
// (tests and the fuzzer read from memory through the same code).
#pragma once

#include <string_view>

#include "platform/descriptor.h"

namespace launch {

class InputBytes {
 public:
  static constexpr int end = input_ended;
  static constexpr int failed = input_failed;  // a read error: see error()

  // A file descriptor, read a byte at a time: what is not needed stays
  // there for whoever reads it next, on a pipe as on a file. On Windows it
  // is read as bytes, not as text, and Ctrl-Z (0x1A) ends the input.
  explicit InputBytes(int fd);
  explicit InputBytes(std::string_view text) : text_(text) {}

  // The next byte (0..255) without taking it, end or failed.
  int peek();
  void advance();
  // The errno of the read that failed.
  int error() const { return error_; }
  // Skips a UTF-8 byte-order mark (EF BB BF) if the bytes that come next
  // are one, as an editor may put at the start of a file; reads no byte
  // past the first that differs.
  void skip_byte_order_mark();
  // Whether bytes are at hand without waiting: read ahead, or waiting in
  // the descriptor.
  bool waiting() const;
  // Takes the bytes up to and including the next LF, or up to the end.
  void skip_rest_of_line();
  // How many bytes have come from the source so far.
  unsigned long long bytes_read() const { return bytes_read_; }
  // Whether the last byte from the source was not a line end (CR or LF):
  // typed at a terminal, its echo leaves the line open.
  bool line_left_open() const { return bytes_read_ != 0 && last_byte_ != '\n' && last_byte_ != '\r'; }

 private:
  static constexpr int none = -2;

  int read_byte();
  int next_byte();
  int taken(int byte);

  int fd_ = -1;
  std::string_view text_;
  int lookahead_ = none;
  // What was read ahead and comes back before anything else is read: the
  // start of what looked like a byte-order mark, and what followed it.
  int read_ahead_[3] = {};
  int read_ahead_count_ = 0;
  int read_ahead_next_ = 0;
  int error_ = 0;
  unsigned long long bytes_read_ = 0;
  int last_byte_ = none;
};

}  // namespace launch
