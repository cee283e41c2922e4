// What /proc tells of a running process: the tests wait for a moment of a
// run (a write that blocks, a signal taken, so many bytes written) rather
// than for a length of time, so that a loaded machine changes nothing.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

// Whether process is blocked in a write to fd, in a read of fd, or in
// opening a file (a FIFO that nobody reads yet).
bool blocked_writing(pid_t process, int fd);
bool blocked_reading(pid_t process, int fd);
bool blocked_opening(pid_t process);

// Where the bytes are that process is blocked writing to fd, or 0: which
// of the program's buffers waits.
unsigned long long blocked_write_buffer(pid_t process, int fd);

// Whether child, a process this one started, has ended; it is left to be
// waited for.
bool has_ended(pid_t child);

// Whether process has a handler for signal: the programs set theirs once
// the dialogue is over and the run begins.
bool catches(pid_t process, int signal);

// Whether signal has been sent to process and not yet taken.
bool signal_pending(pid_t process, int signal);

// How often process has waited of its own accord (in a blocking call).
long voluntary_waits(pid_t process);

// The bytes process has written so far, through any descriptor.
unsigned long long bytes_written(pid_t process);

// The processes whose environment holds mark ("NAME=value"), which every
// process they start inherits.
std::vector<pid_t> processes_marked(const std::string& mark);

}  // namespace testing_support
