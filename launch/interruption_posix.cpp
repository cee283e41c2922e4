#include "interruption.h"

#include <signal.h>

#include <iterator>

namespace launch {

volatile std::sig_atomic_t interruption = 0;

namespace {

constexpr int stopping_signals[] = {SIGINT, SIGTERM, SIGHUP};
// Which of them this program caught (and did not find ignored).
volatile std::sig_atomic_t caught[std::size(stopping_signals)] = {};

// The first of the signals is noted; the ones caught go back to their
// default action, so that the next one of any of them ends the program.
extern "C" void note_interruption(int signal) {
  if (interruption == 0) interruption = signal;
  for (std::size_t i = 0; i < std::size(stopping_signals); ++i) {
    if (caught[i] != 0) ::signal(stopping_signals[i], SIG_DFL);
  }
}

}  // namespace

void ignore_broken_pipes() { signal(SIGPIPE, SIG_IGN); }

void catch_interruptions() {
  struct sigaction catching {};
  catching.sa_handler = note_interruption;
  sigemptyset(&catching.sa_mask);
  catching.sa_flags = 0;  // no SA_RESTART: a write blocked on a stalled reader returns
  for (std::size_t i = 0; i < std::size(stopping_signals); ++i) {
    struct sigaction before {};
    sigaction(stopping_signals[i], nullptr, &before);
    if (before.sa_handler == SIG_IGN) continue;
    caught[i] = 1;
    sigaction(stopping_signals[i], &catching, nullptr);
  }
}

int interrupted_status() { return 128 + interruption; }

}  // namespace launch
