// Text collected for one channel and written out in whole lines only: a
// reader, or a program ended at any moment, never sees part of a line, but
// for a terminal given up for a stop when it had taken part of one (torn).
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "platform/descriptor.h"
#include "platform/stops.h"

namespace launch {

// The first failure of a channel: its errno, or 0 while it works.
class Failure {
 public:
  void note(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
  }
  bool failed() const { return error_ != 0; }
  // The channel was given up because a stop was asked for and its reader
  // had stopped reading: the stop is not the channel's fault.
  bool given_up() const { return given_up_; }
  void give_up() {
    given_up_ = true;
    note(EINTR);
  }
  int error() const { return error_; }

 private:
  int error_ = 0;
  bool given_up_ = false;
};

// Whether a channel may be given up once a stop has been asked for: the
// trace may, the trajectory file never.
enum class WhenStopping { give_up_a_stalled_reader, wait_until_written };

class Block {
 public:
  static constexpr std::size_t size = 1 << 16;

  // line_max: the longest line put in, with its LF; lines_at_once: the
  // most lines put into one reservation. A stalled reader is given up once
  // stop is set, if stopping says so.
  // data_ is left as it is: only lines put in are written out.
  // cppcheck-suppress uninitMemberVar
  Block(std::size_t line_max, std::size_t lines_at_once, WhenStopping stopping,
        const StopFlag& stop, int fd = -1)
      : last_room_(data_ + size - (line_max + 1) * lines_at_once),  // each line with a CR
        stopping_(stopping),
        stop_(stop) {
    bind(fd);
  }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;

  void bind(int fd);
  // No descriptor any more: lines are dropped.
  void unbind() { fd_ = -1; }
  // Whether the descriptor bound last is a regular file.
  bool is_file() const { return regular_; }

  // Room for lines_at_once more lines, after writing out the block if it
  // is too full.
  char* reserve() {
    if (next_ > last_room_) flush();
    return next_;
  }
  // A line put into the reserved room ends at end, with its LF; where lines
  // end in CR LF, the CR goes in here. Returns where the next line of the
  // same room starts.
  char* end_line(char* end) {
    if (lines_end_in_cr_lf) {
      end[-1] = '\r';
      *end++ = '\n';
    }
    ++lines_pending_;
    return end;
  }
  // The room's lines, each ended by end_line, up to end, are the block's.
  void commit(char* end) { next_ = end; }

  // Writes out every pending line. After the first failure, lines are
  // committed and dropped: the records after a lost one, or a trace nobody
  // reads, are not worth a write.
  void flush();

  Failure failure;
  // Lines that reached the descriptor whole, and their bytes.
  std::uint64_t lines_written() const { return lines_written_; }
  std::uint64_t bytes_written() const { return bytes_written_; }
  // Whether a failed or given-up write left part of a line that could not
  // be cut away: its reader has it.
  bool torn() const { return torn_; }

 private:
  // Writes data whole, in pieces that end at line ends; returns how many
  // bytes went, which is less than size only on a failure.
  std::size_t write_pieces(const char* data, std::size_t size);
  void keep_whole_lines(std::size_t written);

  // Not zeroed: only the lines put in are written out, and zeroing the
  // blocks cost a short run more than its own work (a memset and a page
  // fault for every page, before the first prompt).
  char data_[size];
  // Where the next line goes, and the last place a room may start: kept as
  // pointers, since each line looks at them.
  char* next_ = data_;
  const char* last_room_;
  std::uint64_t lines_pending_ = 0;
  std::uint64_t lines_written_ = 0;
  std::uint64_t bytes_written_ = 0;
  std::size_t piece_max_ = size;
  WhenStopping stopping_;
  const StopFlag& stop_;
  int fd_ = -1;
  bool regular_ = false;
  bool torn_ = false;
};

}  // namespace launch
