// The three output channels: the console (standard output until it is
// re-bound), the trace and messages (standard error), and the trajectory
// file "myfile.txt" (standard output re-bound to it). The trace and the
// file are collected in blocks of their own and leave in large writes.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "number_text.h"

namespace launch {

// One line of text put together before it is written, so that each line
// leaves in one piece.
class Line {
 public:
  Line& text(std::string_view s);
  Line& general(double value);  // the stream format
  Line& fixed(double value);    // the record format
  std::string_view view() const { return {buffer_, length_}; }

 private:
  // The longest line holds four numbers and a few words.
  static constexpr std::size_t capacity = 4 * number_text_max + 64;
  char buffer_[capacity];
  std::size_t length_ = 0;
};

// "program: message" on standard error, after all pending trace lines and
// records.
void tell(const char* program, std::string_view message);

// "1 step", "2 steps": a count for a message.
std::string counted(unsigned long long count, const char* thing);

// Writes a Line to standard output while it is still the console.
void write_console(const Line& line);

// Standard error. Collected in blocks unless it is a terminal; on a
// terminal each line leaves at once, after the records so far, so that a
// person watching sees the file keep up with the trace. What is pending
// leaves when the Trace ends, and before any message.
class Trace {
 public:
  Trace();
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;
  void write(const Line& line);

 private:
  bool terminal_;
};

// Standard output re-bound to "myfile.txt", mode "w", so it is created or
// emptied only here, after the dialogue and the report.
class TrajectoryFile {
 public:
  static constexpr const char* name = "myfile.txt";

  bool open();
  void write(const Line& line);
  // Writes out what is pending and closes; false if anything failed.
  bool close();
  // "cannot write myfile.txt: " and the system's reason for the first
  // failure of open, a write or close.
  std::string failure() const;

 private:
  void note_failure();
  int error_ = 0;
  bool failed_ = false;
};

}  // namespace launch
