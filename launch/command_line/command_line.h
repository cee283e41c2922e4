// The command line: the programs take their values at the prompts only, so
// the command line holds --help, --version, a program's options for the
// run, or nothing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "output/output.h"

namespace launch {

// With no arguments, or run options alone (each at most once, in any
// order), nothing (the run goes on). --help or -h, and /? on Windows (help:
// the program's whole text, from its help.cpp), and --version write to
// standard output and give exit_success; any other argument is reported on
// standard error and gives exit_bad_argument, so that values typed after
// the name are not taken for used. The help names its numbers as
// @step_limit@ and @exit_success@ (every name of exit_status.h): the step
// limit is the program's, since a test build lowers it.
std::optional<int> answer_command_line(int argc, char** argv, Output& out, const char* help,
                                       std::uint64_t step_limit,
                                       std::initializer_list<const char*> run_options = {});

// The statuses both programs' help states, up to the stops' own
// (platform/help.h), with their numbers named for answer_command_line.
extern const char* const help_statuses;

// Whether option is among the arguments, once answer_command_line has let
// the run go on.
bool given(int argc, char** argv, const char* option);

}  // namespace launch
