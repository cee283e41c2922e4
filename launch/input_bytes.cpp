#include "input_bytes.h"

#include <cerrno>

#include "descriptor.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace launch {

InputBytes::InputBytes(int fd) : fd_(fd) {
#ifdef _WIN32
  // In text mode the C runtime reads one byte past a lone CR, to see
  // whether an LF follows, and the next program reading the same pipe
  // misses it. CR and LF are white space to the dialogue anyway.
  _setmode(fd, _O_BINARY);
#endif
}

#ifdef _WIN32
// What Windows programs take for the end of typed or piped text.
constexpr int ctrl_z = 0x1A;
#endif

int InputBytes::read_byte() {
  unsigned char byte = 0;
  for (;;) {
#ifdef _WIN32
    const int got = _read(fd_, &byte, 1);
    if (got == 1 && byte == ctrl_z) {
      last_byte_ = '\n';  // a console takes a typed Ctrl-Z with Return
      return end;
    }
#else
    const auto got = read(fd_, &byte, 1);
#endif
    if (got == 1) return byte;
    if (got == 0) return end;
    if (errno != EINTR) break;
  }
  error_ = errno;
  return failed;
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
