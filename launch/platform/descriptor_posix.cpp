#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>

#include "platform/descriptor.h"

namespace launch {

static_assert(PIPE_BUF >= atomic_write_max, "a pipe write of this size must be whole");
static_assert(!lines_end_in_cr_lf, "a line ends in LF alone");

long write_some(int fd, const char* data, std::size_t size) { return write(fd, data, size); }

namespace {

extern "C" void interrupt_the_write(int) {}

// While it lives, the calling thread gets a signal every ms milliseconds,
// whose handler does nothing and does not restart what it interrupts: a
// write that waits returns, with what it wrote or EINTR. Neither poll nor
// a descriptor of our own made non-blocking tells the truth for every
// reader: poll says that a terminal whose buffer is full takes a write,
// which then waits, and a terminal reopened non-blocking may not be ours
// to open (a descriptor of the open file itself is shared with the shell).
// The signal comes again and again, so one that came just before the write
// began leaves it waiting no longer than the next.
class WriteAlarm {
 public:
  explicit WriteAlarm(int ms) {
    struct sigaction interrupting {};
    interrupting.sa_handler = interrupt_the_write;
    sigemptyset(&interrupting.sa_mask);
    sigaction(signal_number(), &interrupting, &before_);
    sigevent to_this_thread{};
    to_this_thread.sigev_notify = SIGEV_THREAD_ID;
    to_this_thread.sigev_signo = signal_number();
    to_this_thread._sigev_un._tid = gettid();
    created_ = timer_create(CLOCK_MONOTONIC, &to_this_thread, &timer_) == 0;
    const timespec every{ms / 1000, (ms % 1000) * 1'000'000L};
    const itimerspec period{every, every};
    set_ = created_ && timer_settime(timer_, 0, &period, nullptr) == 0;
  }
  // A signal the timer sent before it was deleted has been taken by the
  // time timer_delete returns, while the handler is still ours.
  ~WriteAlarm() {
    if (created_) timer_delete(timer_);
    sigaction(signal_number(), &before_, nullptr);
  }
  WriteAlarm(const WriteAlarm&) = delete;
  WriteAlarm& operator=(const WriteAlarm&) = delete;

  bool set() const { return set_; }

 private:
  // The first real-time signal the C library leaves to programs: no
  // other part of the program uses one.
  static int signal_number() { return SIGRTMIN; }

  struct sigaction before_ {};
  timer_t timer_{};
  bool created_ = false;
  bool set_ = false;
};

// Whether fd takes a write within ms milliseconds, for where no alarm can
// be set: poll's answer, which a full terminal may get wrong.
bool ready_within(int fd, int ms) {
  pollfd one{fd, POLLOUT, 0};
  int ready = 0;
  while ((ready = poll(&one, 1, ms)) < 0 && errno == EINTR) {
  }
  return ready > 0 && (one.revents & POLLOUT) != 0;
}

}  // namespace

// Before a stop, a stop that comes during the write interrupts it (EINTR,
// or the bytes it wrote), and the caller asks again. After it, the write
// is given an alarm: one that takes nothing until the alarm has rung
// stalled_reader_ms after the start has stalled.
long write_unless_stalled(int fd, const char* data, std::size_t size, const StopFlag& stop) {
  if (stop == 0) return write(fd, data, size);
  const auto start = std::chrono::steady_clock::now();
  const WriteAlarm alarm(stalled_reader_ms);
  if (!alarm.set() && !ready_within(fd, stalled_reader_ms)) return reader_stalled;
  for (;;) {
    const long written = write(fd, data, size);
    if (written >= 0 || errno != EINTR) return written;
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(stalled_reader_ms)) {
      return reader_stalled;
    }
  }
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

int stream_write_error() { return errno; }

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

bool rest_of_line_taken(int) { return false; }

bool same_console(int fd, int other) {
  struct stat one {}, two {};
  return is_console(fd) && is_console(other) && fstat(fd, &one) == 0 &&
         fstat(other, &two) == 0 && one.st_rdev == two.st_rdev;
}

}  // namespace launch
