// Ctrl-C (SIGINT), Ctrl-\ (SIGQUIT), SIGTERM, SIGHUP (the terminal closed)
// and every other signal that would end the program from outside during a
// run, and the Windows console's events: noted in the run's stop flag and acted
// on at the end of the pass under way, so that everything computed so far
// is written out and the trajectory file holds no torn line. And the
// events that must not end a program whose reader has gone or whose file
// has reached its size limit: the write fails instead, and is reported.
#pragma once

#include <functional>

#include "run_end/stop_flag.h"

namespace launch {

// Called first. On Linux a write to a pipe without a reader then fails with
// EPIPE, one past the file-size limit with EFBIG, instead of ending the
// program; on Windows the console's events are taken from here on, and
// end the program at once (Ctrl-C at a prompt gives 130, as on Linux).
void install_event_handlers();

// From here on, the stopping signals and events set stop instead of ending
// the program, and interrupt a write that blocks; a second one ends the
// program at once, by its default action. A signal ignored when the
// program started (under nohup) stays ignored. Called after the dialogue:
// while the program waits for input, Ctrl-C ends it at once, with nothing
// written. stop must outlive the run.
void catch_stops(StopFlag& stop);

// Runs call, which starts another program: a stop that came while it ran
// has been noted in the run's flag when this returns. Windows gives each
// console event to the program on a thread it starts for it, which may not
// have run yet when call returns (under Wine the same Ctrl-C ends the
// program being started, so that the start fails at once); on Linux a
// signal has been handled before the call it interrupted returns.
void run_noting_stops(const std::function<void()>& call);

// The exit status of a program stopped by that signal or event: the
// shell's 128 + its number (run_end/exit_status.h).
int stop_status(int signal);

// The program's last step, given the status it ends with, which it gives
// back. On Windows, a program that was the only process of its console when
// it started, and writes to it (started by a double click or by start: the
// window closes as it ends), asks "Press Enter to close this window." and
// waits for Enter at the console, unless a stop ended the run; a console
// event during the wait ends it at once. Where it shares its console, and
// on Linux, nothing.
int leave_console(int status);

}  // namespace launch
