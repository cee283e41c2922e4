/*
 * Puts the --summary line together in a stack buffer of Line::capacity, tells it, and ends the run
 * through late_stop_status with no viewer started.
 */
#include "closing/summary.h"

#include "run_end/exit_status.h"

namespace launch {

int tell_summary(Output& out, const Launch& launch, Drag drag, const Landing& landing,
                 const RunWords& words) {
  char text[Line::capacity];
  Line line(text);
  line.general(launch.x0).text(" ").general(launch.y0).text(" ").general(launch.v0).text(" ")
      .general(launch.st).text(" ").general(launch.alf);
  if (drag == Drag::asked) line.text(" ").general(launch.n).text(" ").general(launch.m);
  line.text(": lands at x = ").general(landing.x).text(" m after ").general(landing.t)
      .text(" s, highest y = ").general(landing.top).text(" m");
  out.tell(line.view());
  // Read right after the line is told. A line that did not get out turns exit_success into
  // exit_failure, while a stop's status from late_stop_status is kept as it is.
  const bool told = !out.messages_failed();
  const int status = late_stop_status(out, words, false);
  return status == exit_success && !told ? exit_failure : status;
}

}  // namespace launch
