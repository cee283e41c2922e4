/*
 * Answers a program's arguments before its dialogue begins. No argument, or run_option alone, lets
 * the run go on (nullopt). Help or version alone prints its text to standard output and ends with
 * the status of the output channels. Anything else is told on standard error as an unexpected
 * argument and ends with exit_bad_argument. The help text joins the program's own text, the
 * platform's options, the exit statuses and the platform's stop statuses.
 */
#include "command_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "channels.h"
#include "exit_status.h"
#include "number_reader.h"

namespace launch {
namespace {

#ifdef _WIN32
constexpr const char* options = R"(  -h, /?, --help  show this help and exit
  --version       show the version and exit
)";
// Windows stops a program by its console's events, not by signals; and it
// has no manual pages.
constexpr const char* stops = R"(129 the console window closed, logoff or
shutdown; 130 Ctrl-C or Ctrl-Break.
)";
#else
constexpr const char* options = R"(  -h, --help  show this help and exit
  --version   show the version and exit
)";
constexpr const char* stops = R"(129, 130 or 143 stopped by SIGHUP, SIGINT or
SIGTERM.
)";
#endif

// Ends in mid-sentence with no line end: the platform's stops text finishes it with the stop
// statuses.
constexpr const char* statuses = R"(
Exit status: 0 a run that ended by itself with every record finite and
every channel written; 1 bad input, input that cannot be read, a channel
that cannot be written, a time step too small to make progress, a flight
not landed after 100000000 steps (records), or a record that is not
finite; 2 a bad argument; )";

std::string help_text([[maybe_unused]] const char* program, const char* help) {
  std::string text = std::string(help) + options + statuses + stops;
#ifndef _WIN32
  text += std::string("See ") + program + "(1).\n";
#endif
  return text;
}

bool asks_for_help(const char* argument) {
#ifdef _WIN32
  if (std::strcmp(argument, "/?") == 0) return true;  // the Windows way
#endif
  return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

}  // namespace

std::optional<int> answer_command_line(int argc, char** argv, const char* program,
                                       const char* help, const char* run_option) {
  if (argc < 2) return std::nullopt;
  const bool asks_help = asks_for_help(argv[1]);
  const bool asks_version = std::strcmp(argv[1], "--version") == 0;
  const bool asks_run = run_option != nullptr && std::strcmp(argv[1], run_option) == 0;
  // run_option alone runs the program as if no argument were given. With anything after it, it
  // falls through to the unexpected-argument message below.
  if (argc == 2 && asks_run) return std::nullopt;
  if (argc == 2 && (asks_help || asks_version)) {
    const std::string text = asks_help ? help_text(program, help)
                                       : std::string(program) + " " + DRAGTRACE_VERSION + "\n";
    to_console(stdout, text, true);
    // Even help or version ends with exit_failure when standard output could not take the text.
    return tell_channel_failures(program) ? exit_success : exit_failure;
  }
  // The first argument that is not the one option alone.
  const char* unexpected = asks_help || asks_version || asks_run ? argv[2] : argv[1];
  std::string message = "unexpected argument \"";
  message += printable_excerpt(unexpected);
  message += "\"; it asks for its values at the prompts (see --help)";
  tell(program, message);
  return exit_bad_argument;
}

}  // namespace launch
