/*
 * Keeps the number of the last caught signal for the run to poll, and maps it to an exit status.
 */
#include "interruption.h"

namespace launch {

volatile std::sig_atomic_t interruption = 0;

namespace {

extern "C" void note_interruption(int signal) { interruption = signal; }

}  // namespace

void catch_interruptions() {
  std::signal(SIGINT, note_interruption);
  std::signal(SIGTERM, note_interruption);
}

// Where SIGINT is 2, this gives 130.
int interrupted_status() { return 128 + interruption; }

}  // namespace launch
