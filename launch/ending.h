// How a run ended, what stops it from outside the flight, and what the
// program says about it at the end.
#pragma once

#include <csignal>
#include <cstdint>
#include <optional>

namespace launch {

class TrajectoryFile;

enum class Ending {
  landed,         // below ground: the run ended by itself
  stalled,        // the time step made no progress; it would never end
  limit_reached,  // as many passes as a run may make, and still aloft
  interrupted,    // Ctrl-C, SIGTERM or SIGHUP
  file_failed,    // a record could not be written to the file
};

// Checked after every pass, in this order after the flight's own ends.
struct RunLimits {
  const volatile std::sig_atomic_t& interruption;  // the signal, or 0
  std::uint64_t passes;                            // at most this many passes
};

// Whether the run stops after pass number passes (from 1), and why.
// Inline: it is asked after every pass.
inline std::optional<Ending> stop_after(std::uint64_t passes, bool records_lost,
                                        const RunLimits& limits) {
  if (limits.interruption != 0) return Ending::interrupted;
  if (records_lost) return Ending::file_failed;
  if (passes >= limits.passes) return Ending::limit_reached;
  return std::nullopt;
}

struct RunEnd {
  Ending how;
  std::uint64_t passes;            // steps or records made
  std::uint64_t first_not_finite;  // the first record holding a value that is
                                   // not finite, or 0
};

// What a program calls its passes and its dead ends, for its messages.
struct RunWords {
  const char* pass;             // "step"
  const char* stalled_because;  // why a stalled run made no progress
  const char* check;            // what to check when a record is not finite
};

// A run whose file is complete and plottable, and no stop asked for: the
// viewer may show it.
bool plottable(const RunEnd& end, const TrajectoryFile& file);

// Says on standard error how the run ended unless it landed with finite
// records, then which channel failed; gives the exit status: the stop's
// (interrupted_status) after an interruption, otherwise exit_success if
// nothing went wrong and exit_failure if anything did. A stop asked for at
// any moment up to here counts, however the flight ended; the number of
// steps it names is that of the records in the (closed) file.
int closing_status(const char* program, const RunEnd& end, const RunWords& words,
                   const TrajectoryFile& file);

// The status of a run stopped after it was written, as its viewer was
// about to be started, or while it was (viewer_started: it may be running
// by now, and the message says so).
int late_stop_status(const char* program, const RunWords& words, std::uint64_t records,
                     bool viewer_started);

// The status of a run whose file could not be opened: told as a failure of
// the file, or as a stop that came while it was being opened.
int not_opened_status(const char* program, const RunWords& words);

}  // namespace launch
