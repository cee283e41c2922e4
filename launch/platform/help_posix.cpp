/*
 * The Linux help text: its options, the stopping signals' statuses named in @ marks, a pointer to
 * the manual page, and no help argument of its own.
 */
#include "platform/help.h"

namespace launch {

const char* const help_options = R"(  -h, --help  show this help and exit
  --version   show the version and exit
)";

const char* const help_stops =
    R"(@exit_hangup@, @exit_interrupt@, @exit_quit@ or @exit_terminate@ stopped by SIGHUP, SIGINT,
SIGQUIT or SIGTERM; @exit_signal_base@ + the signal's number stopped by SIGUSR1,
SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF or SIGXCPU.
)";

// For "launch" this gives "See launch(1).\n", the manual page's section 1.
std::string help_pointer(const char* program) { return std::string("See ") + program + "(1).\n"; }

bool asks_for_help_natively(const char*) { return false; }

}  // namespace launch
