/*
 * Gives help() the viewer's line of --help, as POSIX builds word it.
 */
#include "help.h"

namespace dragtrace {

const char* const viewer_help =
    R"(At the end it starts the plotting front end, xmaxima (on Linux only where
there is a display).
)";

}  // namespace dragtrace
