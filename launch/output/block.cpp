#include "output/block.h"

#include <algorithm>
#include <cstring>

#include "platform/descriptor.h"

namespace launch {
namespace {

// Where the next piece of data[0, size) ends: at the last line end within
// limit bytes, or at the first line end of a line longer than that.
std::size_t piece_end(const char* data, std::size_t size, std::size_t limit) {
  if (size <= limit) return size;
  for (std::size_t end = limit; end > 0; --end) {
    if (data[end - 1] == '\n') return end;
  }
  const void* line_end = std::memchr(data + limit, '\n', size - limit);
  return line_end == nullptr ? size
                             : static_cast<std::size_t>(static_cast<const char*>(line_end) - data) + 1;
}

}  // namespace

void Block::bind(int fd) {
  fd_ = fd;
  regular_ = fd >= 0 && is_regular_file(fd);
  // A file takes the block in one write; a pipe or a terminal takes a piece
  // of atomic_write_max whole or not at all, so that nothing cuts a line.
  piece_max_ = regular_ ? size : atomic_write_max;
}

void Block::flush() {
  const auto used = static_cast<std::size_t>(next_ - data_);
  if (used != 0 && fd_ >= 0 && !failure.failed()) {
    const std::size_t written = write_pieces(data_, used);
    if (written == used) {
      lines_written_ += lines_pending_;
      bytes_written_ += written;
    } else {
      keep_whole_lines(written);
    }
  }
  next_ = data_;
  lines_pending_ = 0;
}

std::size_t Block::write_pieces(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    // A terminal may take part of a piece, and stop reading then: the rest
    // of the line is given up too, or a stop would wait for it for good.
    const std::size_t end = done + piece_end(data + done, size - done, piece_max_);
    const long written = stopping_ == WhenStopping::give_up_a_stalled_reader
                             ? write_unless_stalled(fd_, data + done, end - done, stop_)
                             : write_some(fd_, data + done, end - done);
    if (written == reader_stalled) {
      failure.give_up();
      return done;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failure.note(written < 0 ? errno : EIO);
      return done;
    }
    done += static_cast<std::size_t>(written);
  }
  return done;
}

// After a write that failed part-way: the lines before the failure count,
// and a part of a line is cut from a file (a reader of a pipe has it).
void Block::keep_whole_lines(std::size_t written) {
  std::size_t whole = written;
  while (whole > 0 && data_[whole - 1] != '\n') --whole;
  lines_written_ += static_cast<std::uint64_t>(std::count(data_, data_ + whole, '\n'));
  bytes_written_ += whole;
  if (whole == written) return;
  const long long position = regular_ ? write_position(fd_) : -1;
  const long long torn_part = static_cast<long long>(written - whole);
  if (position >= torn_part && cut_file(fd_, position - torn_part)) return;
  torn_ = true;
}

}  // namespace launch
