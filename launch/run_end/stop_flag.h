// The run's stop flag: the type the platform's handlers set and the run's
// limits read, here below the platform so that both name it from one place.
#pragma once

#include <csignal>

namespace launch {

// The signal that asked the run to stop, or 0 (on Windows, Ctrl-C and
// Ctrl-Break are SIGINT, a closed console, logoff and shutdown 1, SIGHUP's
// number, so that the exit statuses are those of Linux).
using StopFlag = volatile std::sig_atomic_t;

}  // namespace launch
