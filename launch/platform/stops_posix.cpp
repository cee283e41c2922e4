#include <signal.h>

#include "platform/stops.h"
#include "run_end/exit_status.h"

namespace launch {
namespace {

// Every signal that would end the program and that it may catch, but the
// faults of the program itself (SIGSEGV, SIGFPE, ...), SIGPIPE and SIGXFSZ
// (failed writes, install_event_handlers) and the real-time signals.
// SIGQUIT (Ctrl-\) would dump core and lose the records not yet written:
// it stops the run like Ctrl-C, and a second one still dumps core. SIGXCPU
// comes at the soft CPU-time limit, well before the hard one kills.
constexpr int stopping_signals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1,
                                    SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};

// The run's flag, for the handler: it can be given nothing else.
StopFlag* stop_flag = nullptr;

// The first of the signals is noted. A second one ends the program by its
// default action, but only once this handler has returned: the program is
// then between two system calls, so no write is cut short (a default
// action taken inside a write to a file can end it at any page).
extern "C" void note_stop(int signal) {
  if (*stop_flag == 0) {
    *stop_flag = signal;
    return;
  }
  ::signal(signal, SIG_DFL);
  raise(signal);  // held until the handler returns
}

}  // namespace

// A full disk, a file-size limit and a reader that has gone are failed
// writes, told and handled as such, not deaths by SIGPIPE or SIGXFSZ.
void install_event_handlers() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

void catch_stops(StopFlag& stop) {
  stop_flag = &stop;
  struct sigaction catching {};
  catching.sa_handler = note_stop;
  sigemptyset(&catching.sa_mask);
  for (const int stopping : stopping_signals) sigaddset(&catching.sa_mask, stopping);
  catching.sa_flags = 0;  // no SA_RESTART: a write blocked on a stalled reader returns
  for (const int stopping : stopping_signals) {
    struct sigaction before {};
    sigaction(stopping, nullptr, &before);
    if (before.sa_handler == SIG_IGN) continue;
    sigaction(stopping, &catching, nullptr);
  }
}

void run_noting_stops(const std::function<void()>& call) { call(); }

// As a shell reports a program that the signal ended.
static_assert(exit_hangup == exit_signal_base + SIGHUP && exit_interrupt == exit_signal_base + SIGINT &&
              exit_quit == exit_signal_base + SIGQUIT &&
              exit_terminate == exit_signal_base + SIGTERM);

int stop_status(int signal) { return exit_signal_base + signal; }

// A terminal outlives the program.
int leave_console(int status) { return status; }

}  // namespace launch
