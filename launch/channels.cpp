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

bool put(std::FILE* stream, std::string_view s) {
  return std::fwrite(s.data(), 1, s.size(), stream) == s.size();
}

// Text collected for one stream and written out a block at a time.
class Block {
 public:
  void bind(std::FILE* stream) { stream_ = stream; }

  // False if writing out a full block failed.
  bool add(std::string_view s) {
    bool written = true;
    if (s.size() > sizeof data_ - used_) written = drain();
    std::memcpy(data_ + used_, s.data(), s.size());
    used_ += s.size();
    return written;
  }

  bool drain() {
    if (used_ == 0 || stream_ == nullptr) return true;
    const bool written = put(stream_, {data_, used_});
    used_ = 0;
    return written;
  }

 private:
  char data_[1 << 16];
  std::size_t used_ = 0;
  std::FILE* stream_ = nullptr;
};

Block trace_block;
Block file_block;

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
  trace_block.drain();
  std::string line = program;
  line += ": ";
  line += message;
  line += '\n';
  put(stderr, line);
}

void write_console(const Line& line) { put(stdout, line.view()); }

Trace::Trace() : terminal_(isatty(2) != 0) { trace_block.bind(stderr); }

Trace::~Trace() { trace_block.drain(); }

void Trace::write(const Line& line) {
  if (!terminal_) {
    trace_block.add(line.view());
    return;
  }
  file_block.drain();
  put(stderr, line.view());
}

bool TrajectoryFile::open() {
  std::fflush(stdout);
  if (std::freopen(name, "w", stdout) == nullptr) {
    note_failure();
    return false;
  }
  // The block is the buffer: stdio passes it on whole.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  file_block.bind(stdout);
  return true;
}

void TrajectoryFile::write(const Line& line) {
  if (!file_block.add(line.view())) note_failure();
}

bool TrajectoryFile::close() {
  if (!file_block.drain()) note_failure();
  file_block.bind(nullptr);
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
