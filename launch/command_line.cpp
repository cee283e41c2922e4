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

Exit status: 0 a run that ended by itself, 1 bad input or a file that cannot
be written, 2 a bad argument, 130 or 143 interrupted.
)";

}  // namespace

std::optional<int> answer_command_line(int argc, char** argv, const char* program,
                                       const char* help) {
  if (argc < 2) return std::nullopt;
  if (std::strcmp(argv[1], "--help") == 0) {
    std::printf("%s%sSee %s(1).\n", help, options_and_statuses, program);
    return 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", program, DRAGTRACE_VERSION);
    return 0;
  }
  std::string message = "unexpected argument \"";
  message += printable_excerpt(argv[1]);
  message += "\"; it asks for its values at the prompts (see --help)";
  tell(program, message);
  return 2;
}

}  // namespace launch
