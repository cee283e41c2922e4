#include "command_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "channels.h"
#include "number_reader.h"

namespace launch {

std::optional<int> answer_command_line(int argc, char** argv, const char* program,
                                       const char* help) {
  if (argc < 2) return std::nullopt;
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(help, stdout);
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
