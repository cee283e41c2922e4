#include "ending.h"

#include <cstdlib>

#include "interruption.h"

namespace launch {

int closing_status(const char* program, Ending how, const std::string& done,
                   const char* stalled_because, const TrajectoryFile& file, bool written) {
  if (how == Ending::stalled) {
    tell(program, std::string(stalled_because) + "; stopped after " + done);
  }
  if (how == Ending::interrupted) tell(program, "interrupted after " + done);
  if (!written) tell(program, file.failure());
  if (how == Ending::interrupted) return interrupted_status();
  return how == Ending::landed && written ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace launch
