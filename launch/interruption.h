// Ctrl-C (SIGINT), SIGTERM and SIGHUP (the terminal closed) during a run:
// noted here and acted on at the end of the pass under way, so that
// everything computed so far is written out and the trajectory file holds
// no torn line. And SIGPIPE and SIGXFSZ, which must not end a program whose
// reader has gone or whose file has reached its size limit: the write fails
// instead, and is reported.
#pragma once

#include <csignal>

namespace launch {

// The signal that asked the run to stop, or 0.
extern volatile std::sig_atomic_t interruption;

// Called first: a write to a pipe without a reader fails with EPIPE, one
// past the file-size limit with EFBIG.
void ignore_broken_pipes();

// From here on, the signals set interruption instead of ending the program,
// and interrupt a write that blocks; a second one ends the program at once,
// by its default action. A signal ignored
// when the program started (under nohup) stays ignored. Called after the
// dialogue: while the program waits for input, Ctrl-C ends it at once, with
// nothing written.
void catch_interruptions();

// The exit status of a program stopped by that signal (exit_status.h).
int interrupted_status();

}  // namespace launch
