// Runs one of the real programs in a folder of its own, with piped input,
// and keeps everything it wrote.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct Outcome {
  int status = -1;  // exit status; -1 if it did not exit normally, -2 if it hung
  int killed_by = 0;  // the signal that ended it, if one did
  long peak_kib = 0;  // its peak memory (maximum resident set), if measured
  std::string out;
  std::string err;
};

// A fresh empty folder, removed again at the end of the test.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A moment of a run, as the test sees it: given the program's process and
// what it has written so far, whether it has come.
using Moment = std::function<bool(pid_t program, const Outcome& so_far)>;

// How the test reads the program's standard error.
enum class ErrorReader {
  reads_all,       // to its end
  reads_a_little,  // a hundred bytes, then closes its end of the pipe
  never_reads,     // keeps the pipe open and takes nothing from it
  reads_late,      // takes nothing until error_read_when holds, then all
};

struct RunOptions {
  std::vector<std::string> arguments;    // after the program's name
  // "NAME=value", added to this process's less DISPLAY and WAYLAND_DISPLAY:
  // a test that wants a display names one.
  std::vector<std::string> environment;
  std::string input_from;                 // a path as standard input, if given
  std::string output_to, error_to;        // paths as standard output or error
  ErrorReader error_reader = ErrorReader::reads_all;
  int signal = 0;                        // sent once signal_when holds, if not 0
  // The moment of the run that the signal waits for: asked every few
  // milliseconds while the program runs; unset, at once.
  Moment signal_when;
  bool signal_twice = false;             // and again once the first is taken
  int ignored_signal = 0;                // ignored from the start, if not 0
  Moment error_read_when;                // with ErrorReader::reads_late
  bool keep_input_open = false;           // input through a pipe left open
  unsigned long file_size_limit = 0;      // bytes a file may grow to, if not 0
                                          // (SIGXFSZ left at its default)
  bool measure_memory = false;            // peak_kib, through GNU time
};

// Runs program in cwd with input on its standard input.
Outcome run_program(const std::string& program, const std::string& input,
                    const std::filesystem::path& cwd, const RunOptions& options = {});

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& text);

// Whether the tests run under CI (CI=true), where a test that cannot run
// here fails instead of skipping.
bool under_ci();

// "DISPLAY=:N" for a display that answers, with no X server behind it: on
// Linux a listener on the abstract socket of display N, the first number
// from 1000 on that no other test or checkout holds, kept for the life of
// this process (connections are never taken: a full queue still answers).
// Enough for dragtrace to start a viewer that opens no window. On Windows,
// where dragtrace asks for no display, ":0".
std::string answering_display();

#ifndef _WIN32
// A listening local stream socket at path (with a leading '@', the
// abstract name), kept open for the life of this process: its descriptor,
// or -1 with errno.
int listen_at(const std::string& path);
#endif

}  // namespace testing_support
