#include <cstring>

#include "platform/help.h"

namespace launch {

const char* const help_options = R"(  -h, /?, --help  show this help and exit
  --version       show the version and exit
)";

// Windows stops a program by its console's events, not by signals.
const char* const help_stops = R"(@exit_hangup@ the console window closed, logoff or
shutdown; @exit_interrupt@ Ctrl-C or Ctrl-Break.
)";

// Windows has no manual pages.
std::string help_pointer(const char*) { return {}; }

bool asks_for_help_natively(const char* argument) { return std::strcmp(argument, "/?") == 0; }

}  // namespace launch
