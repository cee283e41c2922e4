// Starting the plotting front end once the trajectory file is complete.
#pragma once

#include <optional>
#include <string>

#include "platform/stops.h"

namespace dragtrace {

struct ViewerStart {
  bool started;
  std::string reason;  // why not, when not started
};

// Why no viewer should be started here at all (nothing to show it on), or
// nothing. One implementation per platform, as for start_viewer.
std::optional<std::string> why_no_viewer();

// Starts the program at path with no arguments and does not wait for it.
// Where it tries more than one, none after a stop (in stop).
ViewerStart start_viewer(const char* path, const launch::StopFlag& stop);

}  // namespace dragtrace
