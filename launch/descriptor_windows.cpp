#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "descriptor.h"

namespace launch {

long write_some(int fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size));
}

// A write on Windows is not interrupted by a console event: nothing to
// wait for.
bool ready_within(int, int) { return true; }

bool input_waiting(int) { return false; }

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
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode) != 0;
}

// A process has one console at most.
bool same_console(int fd, int other) { return is_console(fd) && is_console(other); }

}  // namespace launch
