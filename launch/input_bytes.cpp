#include "input_bytes.h"

#include <cerrno>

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
    if (got == 1 && byte == ctrl_z) return end;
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

int InputBytes::peek() {
  if (lookahead_ != none) return lookahead_;
  if (fd_ >= 0) {
    lookahead_ = read_byte();
  } else {
    lookahead_ = text_.empty() ? end : static_cast<unsigned char>(text_.front());
    if (!text_.empty()) text_.remove_prefix(1);
  }
  return lookahead_;
}

void InputBytes::advance() {
  if (lookahead_ == none) peek();
  if (lookahead_ >= 0) lookahead_ = none;
}

}  // namespace launch
