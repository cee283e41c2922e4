// The Windows programs' standard input, read as bytes: a pipe shared by two
// runs, whatever ends its lines, and Ctrl-Z (0x1A) as the end of the input,
// in a pipe and in a file. Each run is compared with a run of its launch
// alone, from a file with LF line ends.
#include <gtest/gtest.h>

#include <string>

#include "run_program.h"
#include "windows_process.h"

namespace {

using testing_support::Outcome;
using testing_support::read_file;
using testing_support::ScratchDir;

struct Ran {
  Outcome outcome;
  std::string file;
};

// arctrace with input from a file of its own.
Ran alone(const std::string& input) {
  ScratchDir dir;
  Ran run{testing_support::run_program(ARCTRACE_PATH, input, dir.path()), {}};
  run.file = read_file(dir / "myfile.txt");
  return run;
}

// arctrace reading from the pipe in.
Ran from_pipe(HANDLE in) {
  ScratchDir dir;
  Ran run{testing_support::run_with_input(ARCTRACE_PATH, {}, in, dir.path()), {}};
  run.file = read_file(dir / "myfile.txt");
  return run;
}

testing_support::Pipe pipe_holding(const std::string& input) {
  const auto pipe = testing_support::pipe_for_program(testing_support::ProgramEnd::reads);
  DWORD written = 0;
  WriteFile(pipe.write, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
  CloseHandle(pipe.write);
  return pipe;
}

TEST(WindowsInput, TwoRunsShareOnePipeWhateverEndsTheLines) {
  const Ran first = alone("0 0 10 0.5 45\n");
  const Ran second = alone("7 0 10 0.5 45\n");
  ASSERT_EQ(first.outcome.status, 0);
  ASSERT_NE(first.file, second.file);
  for (const std::string line_end : {"\r", "\r\n", "\n"}) {
    const auto pipe = pipe_holding("0 0 10 0.5 45" + line_end + "7 0 10 0.5 45" + line_end);
    const Ran one = from_pipe(pipe.read);
    const Ran two = from_pipe(pipe.read);
    CloseHandle(pipe.read);
    EXPECT_EQ(one.outcome.status, 0) << one.outcome.err;
    EXPECT_EQ(one.file, first.file);
    EXPECT_EQ(two.outcome.status, 0) << two.outcome.err;
    EXPECT_EQ(two.file, second.file);
  }
}

TEST(WindowsInput, CtrlZEndsTheInputInAPipeAndInAFile) {
  struct Case {
    std::string input;
    std::string same_as;  // the launch without Ctrl-Z, or "" for none
    std::string err;
  };
  const Case cases[] = {
      {"0 0 10 0.5 45\x1A", "0 0 10 0.5 45\n", ""},
      {"0 0 10 0.5 4\x1A" "5\n", "0 0 10 0.5 4\n", ""},
      {"0 0 10 0.5\x1A 45\n", "",
       "arctrace: input ended before a value for \"ugol\"\r\n"},
  };
  for (const Case& c : cases) {
    const auto pipe = pipe_holding(c.input);
    const Ran piped = from_pipe(pipe.read);
    CloseHandle(pipe.read);
    const Ran filed = alone(c.input);
    for (const Ran* run : {&piped, &filed}) {
      EXPECT_EQ(run->outcome.err, c.err) << c.input;
      if (c.same_as.empty()) {
        EXPECT_EQ(run->outcome.status, 1) << c.input;
        EXPECT_EQ(run->file, "") << c.input;
      } else {
        EXPECT_EQ(run->outcome.status, 0) << c.input;
        EXPECT_EQ(run->file, alone(c.same_as).file) << c.input;
      }
    }
  }
}

}  // namespace
