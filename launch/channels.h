// The three output channels: the console (standard output until it is
// re-bound), the trace and messages (standard error), and the trajectory
// file "myfile.txt" (standard output re-bound to it). The trace and the
// file are collected in blocks of their own and leave in large writes;
// each line is put together in place, where it will be written from.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "block.h"
#include "number_text.h"

namespace launch {

// One line of text, put together at the place it is given. Inline, so that
// the words' lengths are known where they are added.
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
  Line& general(double value) {  // the stream format
    end_ = write_general(end_, value);
    return *this;
  }
  Line& fixed(double value) {  // the record format
    end_ = write_fixed(end_, value);
    return *this;
  }
  char* end() const { return end_; }
  std::string_view view() const { return {start_, static_cast<std::size_t>(end_ - start_)}; }

 private:
  char* start_;
  char* end_;
};

namespace detail {
// The blocks the trace and the file are collected in, reached inline, since
// every step adds three lines to them.
extern Block trace_block;
extern Block file_block;
extern bool trace_on_console;
// On a console each trace line leaves at once, after the records so far.
void show_trace_line();
}  // namespace detail

// Writes text to console, flushed at once when a person must see it before
// the program goes on. A text without a line end (a prompt) leaves the
// console's line open. The first failure is kept and told at the end of
// the run (tell_channel_failures); the run goes on.
void to_console(std::FILE* console, std::string_view text, bool flush);

// What the console the messages go to shows last: a line left open (the
// echo of a value typed without Return) or ended (with Return).
void console_line_left(bool open);

// fill(Line&) puts one line together; each channel takes it whole.
template <typename Fill>
void write_console(Fill fill) {
  char text[Line::capacity];
  Line line(text);
  fill(line);
  to_console(stdout, line.view(), false);
}

// Standard error. Collected in blocks unless it is a console; on a console
// each line leaves at once, after the records so far, so that a person
// watching sees the file keep up with the trace. What is pending leaves
// when the Trace ends, and before any message. Once a write has failed,
// the trace is given up: no more lines are put together for it.
class Trace {
 public:
  Trace();
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  template <typename Fill>
  void write(Fill fill) {
    if (detail::trace_block.failure.failed()) return;
    Line line(detail::trace_block.room());
    fill(line);
    detail::trace_block.taken(line.end());
    if (detail::trace_on_console) detail::show_trace_line();
  }
};

// Standard output re-bound to "myfile.txt", mode "w", so it is created or
// emptied only here, after the dialogue and the report (which are flushed
// to the console first).
class TrajectoryFile {
 public:
  static constexpr const char* name = "myfile.txt";

  bool open();

  template <typename Fill>
  void write(Fill fill) {
    Line line(detail::file_block.room());
    fill(line);
    detail::file_block.taken(line.end());
  }

  // Whether open or a write has failed: the records from here on are lost.
  bool failed() const { return detail::file_block.failure.failed(); }
  // Writes out what is pending and closes; false if anything failed.
  bool close();
  // The records that reached the file whole.
  std::uint64_t records() const;
};

// "program: message" on standard error, after all pending trace lines, on
// a line of its own. Once a stop has been asked for, it is not written to a
// reader that has stopped reading (it would block again).
void tell(const char* program, std::string_view message);

// Writes out the trace lines still pending.
void finish_trace();

// One message for each channel that failed during the run, in the order
// console, trace, file, with the system's reason (and for the file, how
// many records it holds); true if none failed.
bool tell_channel_failures(const char* program);

// "1 step", "2 steps": a count for a message.
std::string counted(unsigned long long count, const char* thing);

}  // namespace launch
