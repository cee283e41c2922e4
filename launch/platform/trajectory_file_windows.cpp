#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/trajectory_file.h"
#include "platform/windows_error.h"

namespace launch {
namespace {

constexpr int console_fd = 1;

FileOpening failed(DWORD error) { return {errno_of(error), {}, -1}; }

// Opened as a disk file is emptied here, not by the open, so that a file
// another program writes is left as it was.
bool empty_it(HANDLE file) {
  return GetFileType(file) != FILE_TYPE_DISK || SetEndOfFile(file) != 0;
}

}  // namespace

// Shared for reading only: while the run writes, another run, or any
// program, that opens the file for writing is refused, and nobody can
// delete, rename or replace it. A link needs a privilege to be made on
// Windows (an administrator's, or developer mode), so the file is opened
// wherever it leads.
FileOpening open_for_this_run(const char* name) {
  const HANDLE file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error != ERROR_SHARING_VIOLATION) return failed(error);
    // Who holds it is not told by the system.
    return {0,
            std::string(name) + " is being written by another run or program; try again once "
                                "it has ended, or run in another folder",
            -1};
  }
  if (!empty_it(file)) {
    const DWORD error = GetLastError();
    CloseHandle(file);
    return failed(error);
  }
  // Bytes as they are: the channels end their lines in CR LF themselves.
  const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(file), 0);
  if (fd < 0) {
    const int error = errno;
    CloseHandle(file);
    return {error, {}, -1};
  }
  if (_dup2(fd, console_fd) != 0) {
    const int error = errno;
    _close(fd);
    return {error, {}, -1};
  }
  _close(fd);
  return {};
}

void let_go(int) {}

// Nobody could change the file while it was held (open_for_this_run); its
// size is still looked at, which costs nothing.
FileNow file_now(const char*) {
  struct _stat64 opened {};
  if (_fstat64(console_fd, &opened) != 0 || (opened.st_mode & _S_IFMT) != _S_IFREG) return {};
  return {true, opened.st_size};
}

}  // namespace launch
