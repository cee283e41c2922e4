// What the program says at the end of its run, and the status it ends with.
#pragma once

#include <cstdint>

#include "output/output.h"
#include "run_end/run_end.h"

namespace launch {

// What a program calls its passes and its dead ends, for its messages.
struct RunWords {
  const char* pass;             // "step"
  const char* stalled_because;  // why a stalled run made no progress
  const char* check;            // what to check when a record is not finite
};

// A run whose file is complete and plottable, and no stop asked for: the
// viewer may show it.
bool plottable(const RunEnd& end, const Output& out);

// Says on standard error how the run ended unless it landed with finite
// records, then which channel failed (Output::finish); gives the exit
// status: the stop's after a stop, otherwise exit_success if nothing went
// wrong and exit_failure if anything did. A stop asked for at any moment up to here counts,
// however the flight ended; the number of passes it names is that of the
// records in the (closed) file.
int closing_status(Output& out, const RunEnd& end, const RunWords& words);

// The status of a run stopped after it was written, as its viewer was
// about to be started, or while it was (viewer_started: it may be running
// by now, and the message says so).
int late_stop_status(Output& out, const RunWords& words, bool viewer_started);

// The status of a run whose file could not be opened: told as a failure of
// the file, or as a stop that came while it was being opened.
int not_opened_status(Output& out, const RunWords& words);

}  // namespace launch
