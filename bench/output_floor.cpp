// The least a run can cost: the bytes a real run wrote, read into memory
// first, written again the way the programs write them, the trace to
// standard error and the records to "myfile.txt", each in blocks of 64 KiB
// that end at whole lines, the two channels interleaved as a run fills them.
// Prints the seconds the writing took (reading the bytes is not counted).
//   output_floor TRACE RECORDS
// TRACE and RECORDS are the standard error and the myfile.txt of a run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t block_size = 1 << 16;

// The whole file in ordinary memory, every page touched before the writing
// starts: the string is zero-filled, then read into. Writing from a mapping
// of the file, or from pages not yet touched, paid for each page's first
// access during the writing (bench/README.md).
std::optional<std::string> read_whole(const char* path) {
  const int fd = open(path, O_RDONLY);
  if (fd < 0) return std::nullopt;
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    close(fd);
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  bytes.resize(got);
  return bytes;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// One channel's bytes, handed out a block at a time.
class Channel {
 public:
  Channel(std::string_view bytes, int fd) : bytes_(bytes), fd_(fd) {}

  bool done() const { return next_ == bytes_.size(); }
  // How far through its bytes the channel is, 0 to 1.
  double progress() const {
    return bytes_.empty() ? 1.0 : static_cast<double>(next_) / static_cast<double>(bytes_.size());
  }
  // The largest piece of at most block_size that ends at a line end (or the
  // rest).
  bool write_block() {
    std::size_t end = std::min(next_ + block_size, bytes_.size());
    if (end < bytes_.size()) {
      const std::size_t line_end = bytes_.rfind('\n', end - 1);
      if (line_end != std::string_view::npos && line_end >= next_) end = line_end + 1;
    }
    const bool written = write_all(fd_, bytes_.substr(next_, end - next_));
    next_ = end;
    return written;
  }

 private:
  std::string_view bytes_;
  int fd_;
  std::size_t next_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "output_floor: usage: output_floor TRACE RECORDS\n");
    return 2;
  }
  const auto trace = read_whole(argv[1]);
  const auto records = read_whole(argv[2]);
  if (!trace || !records) {
    std::fprintf(stderr, "output_floor: cannot read %s: %s\n", trace ? argv[2] : argv[1],
                 std::strerror(errno));
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  const int file = open("myfile.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (file < 0) {
    std::perror("output_floor: myfile.txt");
    return 1;
  }
  Channel channels[] = {{*trace, STDERR_FILENO}, {*records, file}};
  bool written = true;
  while (written && !(channels[0].done() && channels[1].done())) {
    // The channel that is behind writes next, as in a run.
    Channel& next = channels[0].progress() <= channels[1].progress() && !channels[0].done()
                        ? channels[0]
                        : channels[1];
    written = next.write_block();
  }
  written = close(file) == 0 && written;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (!written) {
    std::perror("output_floor: write");
    return 1;
  }
  std::printf("%.6f\n", took.count());
  return 0;
}
