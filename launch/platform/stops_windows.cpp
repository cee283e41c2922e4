// The Windows console's events as stops: Ctrl-C and Ctrl-Break as SIGINT,
// the console window closed, logoff and shutdown as SIGHUP (its number, 1,
// though Windows has no such signal), so that the exit statuses are
// Linux's: exit_interrupt and exit_hangup.
#include <windows.h>

#include <atomic>

#include "platform/stops.h"
#include "run_end/exit_status.h"

namespace launch {
namespace {

constexpr int hangup = 1;

// Set by catch_stops: from then on an event stops the run instead of
// ending the program.
std::atomic<StopFlag*> stop_flag{nullptr};
std::atomic<bool> stopping{false};

int signal_of(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : hangup;
}

static_assert(exit_hangup == 128 + hangup && exit_interrupt == 128 + SIGINT);

// Windows calls this on a thread of its own for each event. It ends the
// process as soon as this returns from a close, logoff or shutdown event
// (or a few seconds later in any case), so the handler waits instead while
// the main thread finishes the pass, writes out every record, closes the
// file and exits, which ends this thread too; the system holds any further
// event meanwhile. During the dialogue, and for a second event after
// Ctrl-C or Ctrl-Break while the run is stopping, the program ends at once.
BOOL WINAPI on_console_event(DWORD event) {
  const int signal = signal_of(event);
  StopFlag* const stop = stop_flag.load();
  if (stop == nullptr || stopping.exchange(true)) ExitProcess(stop_status(signal));
  *stop = signal;
  if (signal == hangup) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

int stop_status(int signal) { return signal == SIGINT ? exit_interrupt : exit_hangup; }

// Windows has no SIGPIPE: a write to a pipe without a reader fails by
// itself. The console's events are taken from the start, so that Ctrl-C at
// a prompt ends the program with exit_interrupt as on Linux.
void install_event_handlers() { SetConsoleCtrlHandler(on_console_event, TRUE); }

void catch_stops(StopFlag& stop) { stop_flag.store(&stop); }

}  // namespace launch
