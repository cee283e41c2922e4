#include "ending.h"

#include <cstdlib>
#include <string>

#include "channels.h"
#include "interruption.h"

namespace launch {

bool plottable(const RunEnd& end, bool file_written) {
  return end.how == Ending::landed && end.first_not_finite == 0 && file_written;
}

int closing_status(const char* program, const RunEnd& end, const RunWords& words,
                   bool file_written) {
  const std::string done = counted(end.passes, words.pass);
  if (end.how == Ending::stalled) {
    tell(program, std::string(words.stalled_because) + "; stopped after " + done);
  }
  if (end.how == Ending::limit_reached) {
    tell(program, "stopped after " + done +
                      ": the projectile has not landed; a larger time step ends the "
                      "flight sooner");
  }
  if (end.how == Ending::interrupted) tell(program, "interrupted after " + done);
  if (end.first_not_finite != 0) {
    tell(program, std::string("the flight left the range of numbers at ") + words.pass + " " +
                      std::to_string(end.first_not_finite) + " (a record is not finite); " +
                      words.check);
  }
  const bool channels_whole = tell_channel_failures(program);
  if (end.how == Ending::interrupted) return interrupted_status();
  return plottable(end, file_written) && channels_whole ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace launch
