// The three output channels: the console (standard output until it is
// re-bound), the trace and messages (standard error), and the trajectory
// file "myfile.txt" (standard output re-bound to it).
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

// "program: message" on standard error.
void tell(const char* program, std::string_view message);

// "1 step", "2 steps": a count for a message.
std::string counted(unsigned long long count, const char* thing);

// Standard error. Block-buffered unless it is a terminal; on a terminal each
// line first flushes standard output, so a person watching sees the file
// keep up with the trace.
class Trace {
 public:
  Trace();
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
  bool close();
  // "cannot write myfile.txt: " and the system's reason for the first
  // failure of open, a write or close.
  std::string failure() const;

 private:
  void note_failure();
  int error_ = 0;
  bool failed_ = false;
};

// Writes a Line to standard output while it is still the console.
void write_console(const Line& line);

}  // namespace launch
