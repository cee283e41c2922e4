// Runs a program on Windows (here: under Wine) the way run_program.cpp does
// on Linux: standard input from a file, output and error kept. Only what
// the Windows tests use is here: arguments, but no signals, limits or
// memory figures.
#include <string>

#include "run_program.h"
#include "windows_process.h"

namespace testing_support {

Outcome run_program(const std::string& program, const std::string& input,
                    const std::filesystem::path& cwd, const RunOptions& options) {
  ScratchDir capture;
  write_file(capture / "in", input);
  const HANDLE in = inheritable_file(capture / "in", GENERIC_READ, OPEN_EXISTING);
  Outcome outcome = run_with_input(program, options.arguments, in, cwd);
  CloseHandle(in);
  return outcome;
}

std::string answering_display() { return "DISPLAY=:0"; }

}  // namespace testing_support
