// What --help says and takes differently on each platform: the options as
// they are written there, the stops' statuses (signals on Linux, console
// events on Windows), and where more is said.
#pragma once

#include <string>

namespace launch {

// The options every program takes, as its help lists them.
extern const char* const help_options;
// The stops' exit statuses, the end of the help's list of statuses; the
// statuses named as @exit_hangup@ and so on.
extern const char* const help_stops;
// The line that points to the manual page, or nothing where there is none.
std::string help_pointer(const char* program);
// Whether argument asks for help the platform's own way (/? on Windows),
// beside --help and -h.
bool asks_for_help_natively(const char* argument);

}  // namespace launch
