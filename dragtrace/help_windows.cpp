/*
 * Gives help() the viewer's line of --help, as Windows builds word it.
 */
#include "help.h"

namespace dragtrace {

const char* const viewer_help =
    R"(At the end it starts Maxima's plotting front end, xmaxima, from where
Maxima is installed.
)";

}  // namespace dragtrace
