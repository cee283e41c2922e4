// Starting the plotting front end once the trajectory file is complete.
#pragma once

#include <string>

namespace dragtrace {

struct ViewerStart {
  bool started;
  std::string reason;  // why not, when not started
};

// Starts the program at path with no arguments and does not wait for it.
// One implementation per platform.
ViewerStart start_viewer(const char* path);

}  // namespace dragtrace
