// arctrace's --help: the whole text (help.cpp), and the lines of it that
// each platform writes its own way (help_posix.cpp, help_windows.cpp).
#pragma once

#include <string>

namespace arctrace {

// What --help says of the records' label, whose code page each platform
// names its own way.
extern const char* const label_help;

// The whole help, its numbers named as @step_limit@, @exit_success@ and so
// on, for answer_command_line to fill in.
std::string help();

}  // namespace arctrace
