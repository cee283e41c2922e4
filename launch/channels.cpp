#include "channels.h"

#include <algorithm>
#include <cerrno>

#include "interruption.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace launch {
namespace {

#ifdef _WIN32
long write_some(int fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size));
}

// A write on Windows is not interrupted by Ctrl-C: nothing to wait for.
bool ready_soon(int) { return true; }

#else
long write_some(int fd, const char* data, std::size_t size) { return write(fd, data, size); }

// Whether fd takes a write within a moment: a reader that has not read for
// that long, while the run is stopping, has stopped reading.
bool ready_soon(int fd) {
  constexpr int grace_ms = 300;
  pollfd one{fd, POLLOUT, 0};
  int ready = 0;
  while ((ready = poll(&one, 1, grace_ms)) < 0 && errno == EINTR) {
  }
  return ready > 0 && (one.revents & POLLOUT) != 0;
}
#endif

// Writes all of the text, or returns false with errno set. A signal that
// interrupts a write restarts it, but once a signal has asked the run to
// stop, no write may block for long: it is made in pieces small enough to
// go through whole once the descriptor is ready, and a descriptor that is
// not ready soon is given up (errno EINTR), so that the stop is not held up
// by a reader that has stopped reading.
bool write_all(int fd, const char* data, std::size_t size) {
  constexpr std::size_t atomic_piece = 512;  // at most PIPE_BUF everywhere
  while (size != 0) {
    std::size_t piece = size;
    if (interruption != 0) {
      if (!ready_soon(fd)) {
        errno = EINTR;
        return false;
      }
      piece = std::min(size, atomic_piece);
    }
    const long written = write_some(fd, data, piece);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// The first failure of a channel: its errno, or 0 while it works.
class Failure {
 public:
  void note() {
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
  }
  bool failed() const { return error_ != 0; }
  // A write that gave up because the run was asked to stop: the channel
  // blocks, and the stop is not its fault.
  bool given_up() const { return error_ == EINTR; }
  // "what: reason", if it failed (and was not given up); true if it works.
  bool tell(const char* program, const char* what) const {
    if (failed() && !given_up()) {
      launch::tell(program, std::string(what) + ": " + std::strerror(error_));
    }
    return !failed();
  }

 private:
  int error_ = 0;
};

// Text collected for one file descriptor and written out a block at a
// time. After its first failure it takes lines and drops them: the
// records after a lost one, or a trace nobody reads, are not worth a write.
class Block {
 public:
  void bind(int fd) { fd_ = fd; }

  char* room() {
    if (sizeof data_ - used_ < Line::capacity) drain();
    return data_ + used_;
  }
  void taken(char* end) { used_ = static_cast<std::size_t>(end - data_); }

  void drain() {
    if (used_ != 0 && fd_ >= 0 && !failure.failed() && !write_all(fd_, data_, used_)) {
      failure.note();
    }
    used_ = 0;
  }

  Failure failure;

 private:
  char data_[1 << 16];
  std::size_t used_ = 0;
  int fd_ = -1;
};

Block trace_block;
Block file_block;
Failure console_failure;
bool trace_on_console = false;

constexpr int error_fd = 2;

}  // namespace

namespace detail {

char* trace_room() { return trace_block.room(); }

void trace_taken(char* end) {
  trace_block.taken(end);
  if (trace_on_console) {
    file_block.drain();
    trace_block.drain();
  }
}

bool trace_failed() { return trace_block.failure.failed(); }

char* file_room() { return file_block.room(); }
void file_taken(char* end) { file_block.taken(end); }

}  // namespace detail

#ifdef _WIN32
// The C runtime's _isatty says yes to NUL too; only a console has a mode.
bool is_console(int fd) {
  DWORD mode = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode) != 0;
}
#else
bool is_console(int fd) { return isatty(fd) != 0; }
#endif

void to_console(std::FILE* console, std::string_view text, bool flush) {
  const bool written = std::fwrite(text.data(), 1, text.size(), console) == text.size();
  if (!written || (flush && std::fflush(console) != 0)) console_failure.note();
}

Trace::Trace() {
  trace_on_console = is_console(error_fd);
  trace_block.bind(error_fd);
}

Trace::~Trace() { trace_block.drain(); }

bool TrajectoryFile::open() {
  // The report's last item has no line end: it must reach the console, and
  // a console that cannot take it is seen here, before the re-binding.
  if (std::fflush(stdout) != 0) console_failure.note();
  if (std::freopen(name, "w", stdout) == nullptr) {
    file_block.failure.note();
    return false;
  }
  // The block is the buffer: it goes to the descriptor whole.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  file_block.bind(fileno(stdout));
  return true;
}

bool TrajectoryFile::failed() const { return file_block.failure.failed(); }

bool TrajectoryFile::close() {
  file_block.drain();
  file_block.bind(-1);
  if (std::fclose(stdout) != 0) file_block.failure.note();
  return !file_block.failure.failed();
}

std::string counted(unsigned long long count, const char* thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

void tell(const char* program, std::string_view message) {
  trace_block.drain();
  if (trace_block.failure.given_up()) return;
  std::string line = program;
  line += ": ";
  line += message;
  line += '\n';
  // A message that cannot be written cannot be told about either.
  write_all(error_fd, line.data(), line.size());
}

bool tell_channel_failures(const char* program) {
  trace_block.drain();  // its last lines may fail too
  const bool console = console_failure.tell(program, "cannot write to standard output");
  const bool trace = trace_block.failure.tell(program, "cannot write the trace");
  const std::string file = std::string("cannot write ") + TrajectoryFile::name;
  const bool written = file_block.failure.tell(program, file.c_str());
  return console && trace && written;
}

}  // namespace launch
