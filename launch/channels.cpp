#include "channels.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

namespace launch {
namespace {

constexpr std::size_t block_size = 1 << 16;

bool put(std::FILE* stream, std::string_view s) {
  return std::fwrite(s.data(), 1, s.size(), stream) == s.size();
}

}  // namespace

Line& Line::text(std::string_view s) {
  std::memcpy(buffer_ + length_, s.data(), s.size());
  length_ += s.size();
  return *this;
}

Line& Line::general(double value) {
  length_ = write_general(buffer_ + length_, value) - buffer_;
  return *this;
}

Line& Line::fixed(double value) {
  length_ = write_fixed(buffer_ + length_, value) - buffer_;
  return *this;
}

std::string counted(unsigned long long count, const char* thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

void tell(const char* program, std::string_view message) {
  std::fflush(stdout);
  std::fputs(program, stderr);
  std::fputs(": ", stderr);
  put(stderr, message);
  std::fputs("\n", stderr);
  std::fflush(stderr);
}

Trace::Trace() : terminal_(isatty(2) != 0) {
  static char buffer[block_size];
  if (!terminal_) std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
}

void Trace::write(const Line& line) {
  if (terminal_) std::fflush(stdout);
  put(stderr, line.view());
}

void write_console(const Line& line) { put(stdout, line.view()); }

bool TrajectoryFile::open() {
  std::fflush(stdout);
  if (std::freopen(name, "w", stdout) == nullptr) {
    note_failure();
    return false;
  }
  static char buffer[block_size];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  return true;
}

void TrajectoryFile::write(const Line& line) {
  if (!put(stdout, line.view())) note_failure();
}

bool TrajectoryFile::close() {
  if (std::fclose(stdout) != 0) note_failure();
  return !failed_;
}

std::string TrajectoryFile::failure() const {
  return std::string("cannot write ") + name + ": " +
         (error_ != 0 ? std::strerror(error_) : "write error");
}

void TrajectoryFile::note_failure() {
  if (!failed_) error_ = errno;
  failed_ = true;
}

}  // namespace launch
