/*
 * Turns how a run ended into messages on standard error and an exit status, for three cases: a run
 * whose file was written (closing_status), a run stopped at the viewer's start (late_stop_status),
 * and a run whose file never opened (not_opened_status). Each ends through out.finish, which is
 * handed a status and the message naming the stop.
 */
#include "closing/closing.h"

#include <string>

#include "run_end/exit_status.h"

namespace launch {
namespace {

std::string interrupted_after(std::uint64_t records, const RunWords& words) {
  return "interrupted after " + counted(records, words.pass);
}

}  // namespace

bool plottable(const RunEnd& end, const Output& out) {
  return end.how == Ending::landed && end.first_not_finite == 0 && !out.file_failed() &&
         !out.stop_asked();
}

int closing_status(Output& out, const RunEnd& end, const RunWords& words) {
  // The trace's last lines first: a stop may come while they wait for
  // their reader.
  out.flush_trace();
  const bool stopped = out.stop_asked();
  const std::string done = counted(end.passes, words.pass);
  if (end.how == Ending::stalled) {
    out.tell(std::string(words.stalled_because) + "; stopped after " + done);
  }
  if (end.how == Ending::limit_reached) {
    out.tell("stopped after " + done +
             ": the projectile has not landed; a larger time step ends the flight sooner");
  }
  // Built whether or not a stop came, since finish takes it either way. It counts the records in
  // the file, not end.passes: 12 records with pass "step" give "interrupted after 12 steps".
  const std::string stop_message = interrupted_after(out.records(), words);
  if (stopped) out.tell_stop(stop_message);
  // first_not_finite is the number of the pass whose record was not finite, and 0 when every
  // record was finite, as plottable also requires.
  if (end.first_not_finite != 0) {
    out.tell(std::string("the flight left the range of numbers at ") + words.pass + " " +
             std::to_string(end.first_not_finite) + " (a record is not finite); " + words.check);
  }
  // A stalled run or one that reached its limit fails the plottable check here, since that check
  // requires Ending::landed.
  return out.finish(plottable(end, out) ? exit_success : exit_failure, stop_message);
}

// The file is complete by now, so exit_success is handed to finish together with the stop's
// message.
int late_stop_status(Output& out, const RunWords& words, bool viewer_started) {
  return out.finish(exit_success,
                    interrupted_after(out.records(), words) +
                        (viewer_started ? ", as the viewer was started; it may be running" : ""));
}

// No record exists yet, so the message names the first pass instead of a count. It is told only if
// a stop was asked for, and finish gets exit_failure either way.
int not_opened_status(Output& out, const RunWords& words) {
  const std::string stop_message = std::string("interrupted before the first ") + words.pass;
  if (out.stop_asked()) out.tell_stop(stop_message);
  return out.finish(exit_failure, stop_message);
}

}  // namespace launch
