/*
 * Turns how a run ended into messages on standard error and an exit status. Each function reads
 * the global interruption flag when it is called, so a signal that arrives while messages are
 * being told still changes the outcome. An interruption's status takes precedence over every other
 * result.
 */
#include "ending.h"

#include <string>

#include "channels.h"
#include "exit_status.h"
#include "interruption.h"

namespace launch {

namespace {

// True if the run stopped for a signal, or if one has arrived since, which only the flag records.
bool stop_asked(const RunEnd& end) { return end.how == Ending::interrupted || interruption != 0; }

std::string interrupted_after(std::uint64_t records, const RunWords& words) {
  return "interrupted after " + counted(records, words.pass);
}

}  // namespace

bool plottable(const RunEnd& end, const TrajectoryFile& file) {
  return end.how == Ending::landed && end.first_not_finite == 0 && !file.failed() &&
         interruption == 0;
}

int closing_status(const char* program, const RunEnd& end, const RunWords& words,
                   const TrajectoryFile& file) {
  // The trace's last lines first: a stop may come while they wait for
  // their reader.
  finish_trace();
  const bool stopped = stop_asked(end);
  const std::string done = counted(end.passes, words.pass);
  if (end.how == Ending::stalled) {
    tell(program, std::string(words.stalled_because) + "; stopped after " + done);
  }
  if (end.how == Ending::limit_reached) {
    tell(program, "stopped after " + done +
                      ": the projectile has not landed; a larger time step ends the "
                      "flight sooner");
  }
  // Counts the records actually in the file, not end.passes, and is built once so it can be told
  // either before the other messages or after them.
  const std::string stop_message = interrupted_after(file.records(), words);
  if (stopped) tell(program, stop_message);
  if (end.first_not_finite != 0) {
    tell(program, std::string("the flight left the range of numbers at ") + words.pass + " " +
                      std::to_string(end.first_not_finite) + " (a record is not finite); " +
                      words.check);
  }
  const bool channels_whole = tell_channel_failures(program);
  // A stop that came while the messages were told.
  if (!stopped && stop_asked(end)) tell(program, stop_message);
  if (stop_asked(end)) return interrupted_status();
  // Success needs a landed run with finite records, a sound file and every channel written;
  // tell_channel_failures has already reported any channel that was not.
  return plottable(end, file) && channels_whole ? exit_success : exit_failure;
}

int late_stop_status(const char* program, const RunWords& words, std::uint64_t records,
                     bool viewer_started) {
  tell(program, interrupted_after(records, words) +
                    (viewer_started ? ", as the viewer was started; it may be running" : ""));
  return interrupted_status();
}

int not_opened_status(const char* program, const RunWords& words) {
  const bool stopped = interruption != 0;
  if (stopped) tell(program, std::string("interrupted before the first ") + words.pass);
  tell_channel_failures(program);
  return stopped ? interrupted_status() : exit_failure;
}

}  // namespace launch
