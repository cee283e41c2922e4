// What the end-to-end tests share: the real programs, run with piped input
// in a folder of their own, and small second models of what they write,
// formatted by the C library.
#pragma once

#include <string>

#include "printf_text.h"
#include "run_program.h"

namespace end_to_end {

using testing_support::Outcome;
using testing_support::read_file;
using testing_support::RunOptions;
using testing_support::ScratchDir;
using testing_support::write_file;

extern const std::string dragtrace;
extern const std::string arctrace;
extern const std::string drag_prompts;
extern const std::string arc_prompts;
// arctrace's label, in Windows-1251.
extern const std::string word;

// Peak memory means something only without the sanitizers, whose shadow
// memory is larger than the programs' own and differs between machines.
#if defined(DRAGTRACE_SANITIZED) || defined(_WIN32)
inline constexpr bool memory_is_measured = false;
#else
inline constexpr bool memory_is_measured = true;
#endif

// The name a program's messages start with.
std::string name_of(const std::string* program);

struct Ran {
  Outcome outcome;
  std::string file;  // myfile.txt, if the program made it
};

// Runs program in dir (or in a fresh folder) with a display set; on
// Windows each CR LF comes back as the LF it was written as.
Ran run(const std::string& program, const std::string& input, const ScratchDir& dir,
        RunOptions options = {});
Ran run(const std::string& program, const std::string& input, const RunOptions& options = {});

// Counts the lines of text that begin with prefix.
std::size_t lines_starting(const std::string& text, const std::string& prefix);

// The trace without its last message line, which must be message.
std::string before_message(const std::string& err, const std::string& message);

// Whether every line of a file is a whole dragtrace record, "x y ".
bool whole_records(const std::string& file);

// What a dragtrace run writes: a second model of the drag flight.
struct Expected {
  std::string out, err, file;
};
Expected drag_model(double x0, double y0, double v0, double st, double alf, double n, double m);
// The same for a launch as typed: seven numbers, read by the C library.
Expected drag_model(const std::string& launch);

// The closed form: the file of arctrace.
std::string arc_model(double x0, double y0, double v0, double st, double alf);
// The same for a launch as typed: five numbers, read by the C library.
std::string arc_model(const std::string& launch);

}  // namespace end_to_end
