#include <signal.h>

#include "platform/stops.h"
#include "run_end/exit_status.h"

namespace launch {
namespace {

constexpr int stopping_signals[] = {SIGINT, SIGTERM, SIGHUP};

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
static_assert(exit_hangup == 128 + SIGHUP && exit_interrupt == 128 + SIGINT &&
              exit_terminate == 128 + SIGTERM);

int stop_status(int signal) {
  switch (signal) {
    case SIGHUP: return exit_hangup;
    case SIGINT: return exit_interrupt;
    default: return exit_terminate;  // SIGTERM, the third of stopping_signals
  }
}

}  // namespace launch
