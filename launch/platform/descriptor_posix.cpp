#include <fcntl.h>
#include <poll.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/descriptor.h"

namespace launch {

static_assert(PIPE_BUF >= atomic_write_max, "a pipe write of this size must be whole");
static_assert(!lines_end_in_cr_lf, "a line ends in LF alone");

long write_some(int fd, const char* data, std::size_t size) { return write(fd, data, size); }

namespace {

// Whether fd takes a write within ms milliseconds.
bool ready_within(int fd, int ms) {
  pollfd one{fd, POLLOUT, 0};
  int ready = 0;
  while ((ready = poll(&one, 1, ms)) < 0 && errno == EINTR) {
  }
  return ready > 0 && (one.revents & POLLOUT) != 0;
}

}  // namespace

// A stop that comes during the write interrupts it (EINTR), and the caller
// asks again.
long write_unless_stalled(int fd, const char* data, std::size_t size, const StopFlag& stop) {
  if (stop != 0 && !ready_within(fd, stalled_reader_ms)) return reader_stalled;
  return write(fd, data, size);
}

void read_as_bytes(int) {}

ByteRead read_byte(int fd) {
  unsigned char byte = 0;
  for (;;) {
    const auto got = read(fd, &byte, 1);
    if (got == 1) return {byte};
    if (got == 0) return {input_ended};
    if (errno != EINTR) return {input_failed};
  }
}

bool input_waiting(int fd) {
  pollfd one{fd, POLLIN, 0};
  return poll(&one, 1, 0) > 0 && (one.revents & POLLIN) != 0;
}

void drop_pending_output(std::FILE* stream) { __fpurge(stream); }

bool is_regular_file(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

bool cut_file(int fd, long long size) {
  return ftruncate(fd, static_cast<off_t>(size)) == 0 &&
         lseek(fd, static_cast<off_t>(size), SEEK_SET) >= 0;
}

long long write_position(int fd) { return lseek(fd, 0, SEEK_CUR); }

bool is_console(int fd) { return isatty(fd) != 0; }

bool same_console(int fd, int other) {
  struct stat one {}, two {};
  return is_console(fd) && is_console(other) && fstat(fd, &one) == 0 &&
         fstat(other, &two) == 0 && one.st_rdev == two.st_rdev;
}

}  // namespace launch
