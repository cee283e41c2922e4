#include "input_bytes.h"

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace launch {

int InputBytes::read_byte() {
  unsigned char byte = 0;
  for (;;) {
#ifdef _WIN32
    const int got = _read(fd_, &byte, 1);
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
