#include "number_reader/input_bytes.h"

#include <cerrno>

#include "platform/descriptor.h"

namespace launch {

InputBytes::InputBytes(int fd) : fd_(fd) { read_as_bytes(fd); }

int InputBytes::read_byte() {
  const ByteRead read = launch::read_byte(fd_);
  if (read.ended_line) last_byte_ = '\n';
  if (read.byte == input_failed) error_ = errno;
  return read.byte;
}

// A byte that came from the source, counted once (a byte read ahead and
// given back is not counted again).
int InputBytes::taken(int byte) {
  if (byte >= 0) {
    ++bytes_read_;
    last_byte_ = byte;
  }
  return byte;
}

int InputBytes::next_byte() {
  if (read_ahead_next_ < read_ahead_count_) return read_ahead_[read_ahead_next_++];
  if (fd_ >= 0) return taken(read_byte());
  if (text_.empty()) return end;
  const auto byte = static_cast<unsigned char>(text_.front());
  text_.remove_prefix(1);
  return taken(byte);
}

bool InputBytes::waiting() const {
  if (lookahead_ != none || read_ahead_next_ < read_ahead_count_) return true;
  return fd_ >= 0 ? input_waiting(fd_) : !text_.empty();
}

void InputBytes::skip_rest_of_line() {
  for (int byte = peek(); byte >= 0; byte = peek()) {
    advance();
    if (byte == '\n') return;
  }
}

int InputBytes::peek() {
  if (lookahead_ == none) lookahead_ = next_byte();
  return lookahead_;
}

void InputBytes::advance() {
  if (lookahead_ == none) peek();
  if (lookahead_ >= 0) lookahead_ = none;
}

void InputBytes::skip_byte_order_mark() {
  constexpr int mark[] = {0xEF, 0xBB, 0xBF};
  int matched = 0;
  while (matched < 3 && peek() == mark[matched]) {
    advance();
    ++matched;
  }
  if (matched == 3 || matched == 0) return;
  // Not a mark: the bytes taken come back, then the one that differed.
  for (int i = 0; i < matched; ++i) read_ahead_[i] = mark[i];
  read_ahead_[matched] = lookahead_;
  read_ahead_count_ = matched + 1;
  read_ahead_next_ = 0;
  lookahead_ = none;
}

}  // namespace launch
