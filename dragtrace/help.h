// dragtrace's --help: the whole text (help.cpp), and the lines of it that
// each platform writes its own way (help_posix.cpp, help_windows.cpp).
#pragma once

#include <string>

namespace dragtrace {

// What --help says of the viewer's start on this platform.
extern const char* const viewer_help;

// The whole help, its numbers named as @step_limit@, @exit_success@ and so
// on, for answer_command_line to fill in.
std::string help();

}  // namespace dragtrace
