// Runs one of the real programs in a folder of its own, with piped input,
// and keeps everything it wrote.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct Outcome {
  int status = -1;  // exit status; -1 if it did not exit normally, -2 if it hung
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

struct RunOptions {
  std::vector<std::string> arguments;    // after the program's name
  std::vector<std::string> environment;  // "NAME=value", added to this process's
  int signal = 0;                        // sent once, after the delay, if not 0
  std::chrono::milliseconds signal_after{0};
  bool keep_input_open = false;           // input through a pipe left open
  unsigned long file_size_limit = 0;      // bytes a file may grow to, if not 0
  bool measure_memory = false;            // peak_kib, through GNU time
};

// Runs program in cwd with input on its standard input.
Outcome run_program(const std::string& program, const std::string& input,
                    const std::filesystem::path& cwd, const RunOptions& options = {});

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& text);

}  // namespace testing_support
