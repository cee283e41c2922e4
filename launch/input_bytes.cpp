#include "input_bytes.h"

namespace launch {

int InputBytes::peek() {
  if (lookahead_ != none) return lookahead_;
  if (file_ != nullptr) {
    // One byte at a time through stdio: on a console a read returns what the
    // person typed so far, never waiting for a full block.
    const int byte = std::getc(file_);
    lookahead_ = byte == EOF ? end : byte;
  } else {
    lookahead_ = text_.empty() ? end : static_cast<unsigned char>(text_.front());
    if (!text_.empty()) text_.remove_prefix(1);
  }
  return lookahead_;
}

void InputBytes::advance() {
  if (lookahead_ == none) peek();
  if (lookahead_ != end) lookahead_ = none;
}

}  // namespace launch
