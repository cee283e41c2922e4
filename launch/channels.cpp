#include "channels.h"

#include <cerrno>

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

// Text collected for one stream and written out a block at a time; the
// first failure to write is kept.
class Block {
 public:
  void bind(std::FILE* stream) { stream_ = stream; }

  char* room() {
    if (sizeof data_ - used_ < Line::capacity) drain();
    return data_ + used_;
  }
  void taken(char* end) { used_ = static_cast<std::size_t>(end - data_); }

  void drain() {
    if (used_ != 0 && stream_ != nullptr && !put(stream_, {data_, used_})) note_failure();
    used_ = 0;
  }

  void note_failure() {
    if (!failed_) error_ = errno;
    failed_ = true;
  }
  bool failed() const { return failed_; }
  int error() const { return error_; }

 private:
  char data_[1 << 16];
  std::size_t used_ = 0;
  std::FILE* stream_ = nullptr;
  bool failed_ = false;
  int error_ = 0;
};

Block trace_block;
Block file_block;
bool trace_on_terminal = false;

}  // namespace

namespace detail {

char* trace_room() { return trace_block.room(); }

void trace_taken(char* end) {
  trace_block.taken(end);
  if (trace_on_terminal) {
    file_block.drain();
    trace_block.drain();
  }
}

char* file_room() { return file_block.room(); }
void file_taken(char* end) { file_block.taken(end); }

void console_write(std::string_view text) { put(stdout, text); }

}  // namespace detail

Trace::Trace() {
  trace_on_terminal = isatty(2) != 0;
  trace_block.bind(stderr);
}

Trace::~Trace() { trace_block.drain(); }

bool TrajectoryFile::open() {
  std::fflush(stdout);
  if (std::freopen(name, "w", stdout) == nullptr) {
    file_block.note_failure();
    return false;
  }
  // The block is the buffer: stdio passes it on whole.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  file_block.bind(stdout);
  return true;
}

bool TrajectoryFile::close() {
  file_block.drain();
  file_block.bind(nullptr);
  if (std::fclose(stdout) != 0) file_block.note_failure();
  return !file_block.failed();
}

std::string TrajectoryFile::failure() const {
  return std::string("cannot write ") + name + ": " +
         (file_block.error() != 0 ? std::strerror(file_block.error()) : "write error");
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

}  // namespace launch
