#include "command_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "channels.h"
#include "number_reader.h"

namespace launch {
namespace {

constexpr const char* options_and_statuses = R"(  --help      show this help and exit
  --version   show the version and exit

Exit status: 0 a run that ended by itself with every record finite and
every channel written; 1 bad input, input that cannot be read, a channel
that cannot be written, a time step too small to make progress, a flight
not landed after 100000000 steps (records), or a record that is not
finite; 2 a bad argument; 129, 130 or 143 stopped by SIGHUP, SIGINT or
SIGTERM.
)";

}  // namespace

std::optional<int> answer_command_line(int argc, char** argv, const char* program,
                                       const char* help, const char* run_option) {
  if (argc < 2) return std::nullopt;
  const bool asks_help = std::strcmp(argv[1], "--help") == 0;
  const bool asks_version = std::strcmp(argv[1], "--version") == 0;
  const bool asks_run = run_option != nullptr && std::strcmp(argv[1], run_option) == 0;
  if (argc == 2 && asks_run) return std::nullopt;
  if (argc == 2 && (asks_help || asks_version)) {
    const std::string text = asks_help ? std::string(help) + options_and_statuses + "See " +
                                             program + "(1).\n"
                                       : std::string(program) + " " + DRAGTRACE_VERSION + "\n";
    to_console(stdout, text, true);
    return tell_channel_failures(program) ? 0 : 1;
  }
  // The first argument that is not the one option alone.
  const char* unexpected = asks_help || asks_version || asks_run ? argv[2] : argv[1];
  std::string message = "unexpected argument \"";
  message += printable_excerpt(unexpected);
  message += "\"; it asks for its values at the prompts (see --help)";
  tell(program, message);
  return 2;
}

}  // namespace launch
