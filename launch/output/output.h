// The run's output: the console (standard output until it is re-bound),
// the trace and messages (standard error), and the trajectory file
// "myfile.txt" (standard output re-bound to it), with the program's name
// that starts each message and the flag a stop sets. The trace and the file
// are collected in blocks of their own and leave in large writes; each line
// is put together in place, where it will be written from.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "output/block.h"
#include "output/line.h"
#include "platform/stops.h"

namespace launch {

class Output {
 public:
  static constexpr const char* file_name = "myfile.txt";

  explicit Output(const char* program);
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  const char* program() const { return program_; }

  // The flag the platform's handlers set once they are given it
  // (catch_stops); a stop is acted on where the run looks at it.
  StopFlag& stop_flag() { return stop_; }
  bool stop_asked() const { return stop_ != 0; }

  // ---- The console ----

  // Writes text to console, flushed at once when a person must see it
  // before the program goes on. A text without a line end (a prompt)
  // leaves the console's line open. The first failure is kept and told by
  // finish; the run goes on.
  void to_console(std::FILE* console, std::string_view text, bool flush);

  // fill(Line&) puts one line together for standard output.
  template <typename Fill>
  void write_console(Fill fill) {
    char text[Line::capacity];
    Line line(text);
    fill(line);
    to_console(stdout, line.view(), false);
  }

  // What the console the messages go to shows last: a line left open (the
  // echo of a value typed without Return) or ended (with Return).
  void console_line_left(bool open) { console_line_open_ = open; }

  // ---- The trace, on standard error ----

  // Collected in blocks unless standard error is a console; on a console
  // the lines of each call leave at once, after the records so far, so
  // that a person watching sees the file keep up with the trace. Once a
  // write has failed, the trace is given up: no more lines are put
  // together for it.
  void start_trace();
  // Each fill(Line&) puts one line together; the lines of one call share
  // one reservation (a step's two lines: one look at the room for both).
  static constexpr std::size_t trace_lines_at_once = 2;
  template <typename... Fills>
  void trace(Fills... fills) {
    static_assert(sizeof...(Fills) <= trace_lines_at_once);
    if (trace_.failure.failed()) return;
    char* end = trace_.reserve();
    ((end = trace_.end_line(put_line(end, fills))), ...);
    trace_.commit(end);
    if (trace_on_console_) show_trace_line();
  }
  // Writes out the trace lines still pending.
  void flush_trace() { trace_.flush(); }

  // ---- The trajectory file ----

  // Re-binds standard output to file_name, so it is created or emptied
  // only here, after the dialogue and the report (which are flushed to the
  // console first). False if it failed, or a stop came before, or the file
  // was refused (being written by another run, a link of another user's):
  // the old file is then left as it was.
  bool open_file();
  template <typename Fill>
  void record(Fill fill) {
    file_.commit(file_.end_line(put_line(file_.reserve(), fill)));
  }
  // Whether open_file or a write has failed, or the file was refused or
  // changed by another process: the records from here on are lost.
  bool file_failed() const { return file_.failure.failed() || !file_trouble_.empty(); }
  // Whether a write to the file has failed: while it is open, the one way
  // records are lost (what else befell it is looked at on closing), asked
  // after every pass.
  bool file_write_failed() const { return file_.failure.failed(); }
  // Writes out what is pending, looks whether the file still holds what
  // was written, and closes; false if anything failed.
  bool close_file();
  // The records that reached the file whole.
  std::uint64_t records() const { return file_.lines_written(); }

  // ---- Messages, on standard error ----

  // "program: message", after all pending trace lines, on a line of its
  // own. Once a stop has been asked for, it is not written to a reader
  // that has stopped reading (it would block again).
  void tell(std::string_view message);
  // Tells the message that says how a stop ended the run.
  void tell_stop(std::string_view message);
  // Whether a message could not be written: nothing can say so, but the
  // status can.
  bool messages_failed() const { return messages_.failure.failed(); }

  // Ends the run: writes out the trace, tells each channel that failed, in
  // the order console, trace, file, with the system's reason (what has
  // been told is not told again), and gives the exit status: the stop's
  // (stop_status) once a stop has been asked for, told as stop_message
  // unless a stop has been told already; otherwise status if every channel
  // was written, and exit_failure if one failed.
  int finish(int status, std::string_view stop_message = {});

 private:
  // The line fill(Line&) puts together from start; returns its end.
  template <typename Fill>
  static char* put_line(char* start, Fill& fill) {
    Line line(start);
    fill(line);
    return line.end();
  }
  void show_trace_line();
  void note_failure(Failure& failure, int error) const;
  void note_console_failure(std::FILE* console, int error);
  bool messages_share_the_console();
  void look_at_the_file();
  void write_message(std::string_view text);
  std::string records_kept() const;
  bool tell_failure(const Failure& failure, const std::string& what,
                    const std::string& after = {});

  const char* program_;
  StopFlag stop_ = 0;
  Failure console_failure_;
  Block trace_;
  Block file_;
  // Messages go out whole, like the trace, and the same way it does once a
  // stop has been asked for: not to a reader that has stopped reading.
  Block messages_;
  bool trace_on_console_ = false;
  bool file_opened_ = false;
  int file_keeper_ = -1;  // what holds the file for the run (FileOpening)
  // What happened to the file that no write reported (refused, changed by
  // another process), for a message; empty if nothing.
  std::string file_trouble_;
  // Whether the console's last line is still open (a prompt, the report's
  // last item, the echo of a value typed without Return) on the console
  // that messages go to: a message then starts with a line end of its own.
  bool console_line_open_ = false;
  int shares_console_ = -1;  // not yet looked at
  bool torn_trace_ended_ = false;  // by a message's line end
  bool stop_told_ = false;
  bool failures_told_ = false;
  bool channels_whole_ = true;  // as told
};

// "1 step", "2 steps": a count for a message.
std::string counted(unsigned long long count, const char* thing);

}  // namespace launch
