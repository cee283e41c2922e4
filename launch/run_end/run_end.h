// How a run ended, and what stops it from outside the flight: the types
// the flight and the tabulation hand back, with no output of their own.
#pragma once

#include <cstdint>

#include "run_end/stop_flag.h"

namespace launch {

enum class Ending {
  landed,         // below ground: the run ended by itself
  stalled,        // the time step made no progress; it would never end
  limit_reached,  // as many passes as a run may make, and still aloft
  interrupted,    // Ctrl-C, SIGTERM, SIGHUP or another stopping signal
  file_failed,    // a record could not be written to the file
};

// Checked after every pass, in this order after the flight's own ends.
struct RunLimits {
  const StopFlag& stop;    // the signal, or 0
  std::uint64_t passes;    // at most this many passes
};

// The loops that make the passes (dragtrace's fly, arctrace's tabulate) are
// functions of their own marked hot: inlined into the program's run, which
// is called once, the compiler would take much of their code as cold and
// compile it for size (a division by a constant as a div, for one). They
// take the limits by value, and arctrace's loop works on a copy of its arc:
// the bytes of a line, stored as chars, could be those of any object, so
// the fields of one reached by reference would be loaded again after every
// line. (A copy of dragtrace's flight, which the look ahead copies again,
// saves nothing.)

// Whether the run goes on after pass number passes (from 1). Inline, and
// one test: it is asked after every pass.
inline bool goes_on(std::uint64_t passes, bool records_lost, const RunLimits& limits) {
  return (limits.stop == 0) & !records_lost & (passes < limits.passes);
}

// Why a run that does not go on stops.
inline Ending why_stopped(bool records_lost, const RunLimits& limits) {
  if (limits.stop != 0) return Ending::interrupted;
  if (records_lost) return Ending::file_failed;
  return Ending::limit_reached;
}

// Whether every value is finite, in one test for a pass's records: x * 0
// is zero for a finite x and not a number for any other, and not a number
// stays one through the sum.
template <typename... Values>
bool all_finite(Values... values) {
  return ((values * 0.0) + ...) == 0;
}

struct RunEnd {
  Ending how;
  std::uint64_t passes;            // steps or records made
  std::uint64_t first_not_finite;  // the first record holding a value that is
                                   // not finite, or 0
};

// Where a flight that landed came down, for --summary.
struct Landing {
  double x;    // where the height crosses zero, m
  double t;    // the flight time, s
  double top;  // the highest height, m
};

}  // namespace launch
