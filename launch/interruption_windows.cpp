#include "interruption.h"

namespace launch {

volatile std::sig_atomic_t interruption = 0;

namespace {

extern "C" void note_interruption(int signal) { interruption = signal; }

}  // namespace

// Windows has neither SIGPIPE nor SIGHUP, and its writes do not block on a
// signal.
void ignore_broken_pipes() {}

void catch_interruptions() {
  std::signal(SIGINT, note_interruption);
  std::signal(SIGTERM, note_interruption);
}

int interrupted_status() { return 128 + interruption; }

}  // namespace launch
