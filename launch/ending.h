// How a run ended, and what the program says about it.
#pragma once

#include <string>

#include "channels.h"

namespace launch {

enum class Ending {
  landed,       // below ground: the run ended by itself
  stalled,      // the time step made no progress; it would never end
  interrupted,  // Ctrl-C or SIGTERM
};

// Says on standard error how the run ended unless it landed (done is what
// it did, "12 steps"; stalled_because why it made no progress) and whether
// the file failed; gives the exit status: 0, 1, or 128 + the signal.
int closing_status(const char* program, Ending how, const std::string& done,
                   const char* stalled_because, const TrajectoryFile& file, bool written);

}  // namespace launch
