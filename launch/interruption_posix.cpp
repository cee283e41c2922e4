#include <signal.h>

#include "exit_status.h"
#include "interruption.h"

namespace launch {

volatile std::sig_atomic_t interruption = 0;

namespace {

constexpr int stopping_signals[] = {SIGINT, SIGTERM, SIGHUP};

// The first of the signals is noted. A second one ends the program by its
// default action, but only once this handler has returned: the program is
// then between two system calls, so no write is cut short (a default
// action taken inside a write to a file can end it at any page).
extern "C" void note_interruption(int signal) {
  if (interruption == 0) {
    interruption = signal;
    return;
  }
  ::signal(signal, SIG_DFL);
  raise(signal);  // held until the handler returns
}

}  // namespace

// A full disk, a file-size limit and a reader that has gone are failed
// writes, told and handled as such, not deaths by SIGPIPE or SIGXFSZ.
void ignore_broken_pipes() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

void catch_interruptions() {
  struct sigaction catching {};
  catching.sa_handler = note_interruption;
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

// As a shell reports a program that the signal ended.
static_assert(exit_hangup == 128 + SIGHUP && exit_interrupt == 128 + SIGINT &&
              exit_terminate == 128 + SIGTERM);

int interrupted_status() {
  switch (interruption) {
    case SIGHUP: return exit_hangup;
    case SIGINT: return exit_interrupt;
    default: return exit_terminate;  // SIGTERM, the third of stopping_signals
  }
}

}  // namespace launch
