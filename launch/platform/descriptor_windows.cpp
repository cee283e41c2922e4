#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/descriptor.h"
#include "platform/windows_error.h"

namespace launch {

// The channels write with the system's WriteFile, past the C runtime's text
// mode, whose _write converts in pieces and forgets a piece written in part
// when the next one fails (a disk that fills), and says "Invalid argument";
// they end their lines in CR LF themselves (lines_end_in_cr_lf).
static_assert(lines_end_in_cr_lf, "a line ends in CR LF");

namespace {

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

int errno_of(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:  // Wine's, for a pipe whose reader has gone
      return EPIPE;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_LOCK_VIOLATION:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NOT_ENOUGH_QUOTA:
      return ENOMEM;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    default:
      return EIO;
  }
}

namespace {

// A WriteFile's outcome as write_some gives it: the bytes that went, also
// when it failed after some; -1 with errno when none did.
long outcome(BOOL succeeded, DWORD written, DWORD error) {
  if (succeeded || written > 0) return static_cast<long>(written);
  errno = errno_of(error);
  return -1;
}

// How often a wait for a pipe's reader looks whether a stop has come.
constexpr DWORD look_ms = 10;

// A pipe's writes, made on a thread of their own while the program waits:
// a WriteFile that blocks cannot be interrupted (under Wine, on a FIFO, not
// even cancelled), but the wait can stop once a stop has been asked for and
// the reader has taken nothing for stalled_reader_ms. A write given up so
// is left to finish on its own, from a copy of its bytes.
class PipeWriter {
 public:
  long write(HANDLE pipe, const char* data, std::size_t size, const StopFlag& stop) {
    if (busy_ && !finished_unless_stalled(stop)) return reader_stalled;
    if (!started()) return direct(pipe, data, size);
    pipe_ = pipe;
    size_ = static_cast<DWORD>(std::min(size, sizeof data_));
    std::memcpy(data_, data, size_);
    busy_ = true;
    SetEvent(asked_);
    if (!finished_unless_stalled(stop)) return reader_stalled;
    return outcome(succeeded_, written_, error_);
  }

  static long direct(HANDLE handle, const char* data, std::size_t size) {
    DWORD written = 0;
    const BOOL succeeded = WriteFile(handle, data, static_cast<DWORD>(size), &written, nullptr);
    return outcome(succeeded, written, succeeded ? 0 : GetLastError());
  }

 private:
  bool started() {
    if (asked_ == nullptr) asked_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (done_ == nullptr) done_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (thread_ == nullptr && asked_ != nullptr && done_ != nullptr) {
      thread_ = CreateThread(nullptr, 0, run, this, 0, nullptr);
    }
    return thread_ != nullptr;
  }

  static DWORD WINAPI run(void* self) {
    auto& writer = *static_cast<PipeWriter*>(self);
    for (;;) {
      WaitForSingleObject(writer.asked_, INFINITE);
      writer.written_ = 0;
      writer.succeeded_ = WriteFile(writer.pipe_, writer.data_, writer.size_, &writer.written_, nullptr);
      writer.error_ = writer.succeeded_ ? 0 : GetLastError();
      SetEvent(writer.done_);
    }
  }

  // Waits for the write under way; false if a stop came and the reader
  // then took nothing for stalled_reader_ms.
  bool finished_unless_stalled(const StopFlag& stop) {
    ULONGLONG stop_seen = 0;
    while (WaitForSingleObject(done_, look_ms) == WAIT_TIMEOUT) {
      if (stop == 0) continue;
      const ULONGLONG now = GetTickCount64();
      if (stop_seen == 0) stop_seen = now;
      if (now - stop_seen >= stalled_reader_ms) return false;
    }
    busy_ = false;
    return true;
  }

  HANDLE thread_ = nullptr;
  HANDLE asked_ = nullptr;  // the thread has a write to make
  HANDLE done_ = nullptr;   // and has made it
  bool busy_ = false;       // a write was asked for and not yet seen done
  HANDLE pipe_ = nullptr;
  char data_[atomic_write_max] = {};
  DWORD size_ = 0;
  DWORD written_ = 0;
  BOOL succeeded_ = FALSE;
  DWORD error_ = 0;
};

}  // namespace

long write_some(int fd, const char* data, std::size_t size) {
  return PipeWriter::direct(handle_of(fd), data, size);
}

// A file or a console takes a write at once; a pipe's reader may have
// stopped reading.
long write_unless_stalled(int fd, const char* data, std::size_t size, const StopFlag& stop) {
  const HANDLE handle = handle_of(fd);
  if (GetFileType(handle) != FILE_TYPE_PIPE) return write_some(fd, data, size);
  static PipeWriter writer;
  return writer.write(handle, data, size, stop);
}

// CR and LF are white space to the dialogue anyway.
void read_as_bytes(int fd) { _setmode(fd, _O_BINARY); }

// What Windows programs take for the end of typed or piped text.
constexpr int ctrl_z = 0x1A;

ByteRead read_byte(int fd) {
  unsigned char byte = 0;
  for (;;) {
    const int got = _read(fd, &byte, 1);
    if (got == 1) return byte == ctrl_z ? ByteRead{input_ended, true} : ByteRead{byte};
    if (got == 0) return {input_ended};
    if (errno != EINTR) return {input_failed};
  }
}

bool input_waiting(int) { return false; }

// The C runtime maps the pipe's errors to EINVAL; the system's error is
// still the write's.
int stream_write_error() {
  const int error = errno;
  if (error != EINVAL) return error;
  return errno_of(GetLastError()) == EPIPE ? EPIPE : error;
}

// No console event interrupts a write on Windows, so no console is given up
// with output pending.
void drop_pending_output(std::FILE*) {}

bool is_regular_file(int fd) {
  struct _stat64 status {};
  return _fstat64(fd, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
}

bool cut_file(int fd, long long size) {
  const errno_t error = _chsize_s(fd, size);
  if (error != 0) {
    errno = error;
    return false;
  }
  return _lseeki64(fd, size, SEEK_SET) >= 0;
}

long long write_position(int fd) { return _lseeki64(fd, 0, SEEK_CUR); }

// The C runtime's _isatty says yes to NUL too; only a console has a mode.
bool is_console(int fd) {
  DWORD mode = 0;
  return GetConsoleMode(handle_of(fd), &mode) != 0;
}

bool rest_of_line_taken(int fd) {
  DWORD mode = 0;
  return GetConsoleMode(handle_of(fd), &mode) != 0 && (mode & ENABLE_LINE_INPUT) != 0;
}

// A process has one console at most.
bool same_console(int fd, int other) { return is_console(fd) && is_console(other); }

}  // namespace launch
