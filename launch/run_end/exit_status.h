// The exit statuses, by what they mean: the programs return these, and
// --help, the man pages, the Windows guide and the README state them by
// these names (cmake/facts.cmake reads each "inline constexpr" line).
#pragma once

namespace launch {

// The run ended by itself, every record finite and every channel written.
inline constexpr int exit_success = 0;
// Bad input, a channel not written, a run that could not end, a record that
// is not finite.
inline constexpr int exit_failure = 1;
// An argument the programs do not take.
inline constexpr int exit_bad_argument = 2;

// Stopped from outside: 128 + the signal's number, as a shell reports a
// program that the signal ended. Windows's console events take the numbers
// of the signals they stand for.
inline constexpr int exit_signal_base = 128;  // and the signal's number, for every other one
inline constexpr int exit_hangup = 129;     // SIGHUP; the console window closed, logoff, shutdown
inline constexpr int exit_interrupt = 130;  // SIGINT; Ctrl-C, and Ctrl-Break on Windows
inline constexpr int exit_quit = 131;       // SIGQUIT, Ctrl-\, on Linux only
inline constexpr int exit_terminate = 143;  // SIGTERM, on Linux only

}  // namespace launch
