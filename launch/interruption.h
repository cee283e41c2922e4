// Ctrl-C (SIGINT) and SIGTERM during a run: noted here and acted on at the
// end of the pass under way, so that everything computed so far is written
// out and the trajectory file holds no torn line.
#pragma once

#include <csignal>

namespace launch {

// The signal that asked the run to stop, or 0.
extern volatile std::sig_atomic_t interruption;

// From here on, the two signals set interruption instead of ending the
// program. Called after the dialogue: while the program waits for input,
// Ctrl-C ends it at once, with nothing written.
void catch_interruptions();

// The exit status of a program stopped by that signal: 128 + its number.
int interrupted_status();

}  // namespace launch
