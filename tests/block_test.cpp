// A channel's block against real pipes and files: whole lines reach the
// reader, a failure keeps the whole lines written before it, and a stop
// gives up a stalled reader only where the channel may.
#include "output/block.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "process_state.h"

namespace {

using launch::Block;
using launch::WhenStopping;

const launch::StopFlag no_stop = 0;

// The lines below end in LF alone, as a block on Linux writes them.
static_assert(!launch::lines_end_in_cr_lf);

int bytes_held(int fd) {
  int held = -1;
  EXPECT_EQ(ioctl(fd, FIONREAD, &held), 0);
  return held;
}

// A pipe of capacity bytes, or of the system's size, whose ends are closed
// with it.
class Pipe {
 public:
  explicit Pipe(int capacity = 0) {
    EXPECT_EQ(pipe(ends_), 0);
    if (capacity != 0) {
      EXPECT_GE(fcntl(writer(), F_SETPIPE_SZ, capacity), 0);
    }
  }
  ~Pipe() {
    close_reader();
    close_writer();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int reader() const { return ends_[0]; }
  int writer() const { return ends_[1]; }
  void close_reader() { close_end(0); }
  void close_writer() { close_end(1); }
  int capacity() const { return fcntl(writer(), F_GETPIPE_SZ); }

 private:
  void close_end(int end) {
    if (ends_[end] >= 0) close(ends_[end]);
    ends_[end] = -1;
  }
  int ends_[2] = {-1, -1};
};

// Line `number`, `length` bytes with its LF, in a letter of its own so that
// a byte out of place shows.
std::string line(std::size_t length, std::size_t number) {
  return std::string(length - 1, static_cast<char>('a' + number % 26)) + '\n';
}

// count lines whose lengths go round `lengths`.
std::vector<std::string> lines(const std::vector<std::size_t>& lengths, std::size_t count) {
  std::vector<std::string> made;
  for (std::size_t i = 0; i < count; ++i) made.push_back(line(lengths[i % lengths.size()], i));
  return made;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& one : lines) all += one;
  return all;
}

void put(Block& block, const std::vector<std::string>& lines) {
  for (const std::string& one : lines) {
    char* room = block.reserve();
    std::memcpy(room, one.data(), one.size());
    block.commit(block.end_line(room + one.size()));
  }
}

struct Drained {
  std::string bytes;
  int reads_ending_mid_line = 0;
};

// Reads fd to its end, with room for all a pipe holds, so that each read
// takes everything written to it so far.
Drained drain(int fd) {
  std::vector<char> room(static_cast<std::size_t>(fcntl(fd, F_GETPIPE_SZ)));
  Drained got;
  for (;;) {
    const ssize_t size = read(fd, room.data(), room.size());
    if (size < 0 && errno == EINTR) continue;
    if (size <= 0) return got;
    got.bytes.append(room.data(), static_cast<std::size_t>(size));
    if (room[static_cast<std::size_t>(size) - 1] != '\n') ++got.reads_ending_mid_line;
  }
}

std::future<Drained> start_draining(const Pipe& pipe) {
  return std::async(std::launch::async, drain, pipe.reader());
}

TEST(Block, WholeLinesReachAPipeInPiecesThatEndAtLineEnds) {
  struct Case {
    const char* what;
    std::vector<std::size_t> lengths;
    // A write longer than a pipe takes whole reaches its reader in parts.
    bool reads_end_at_line_ends;
  };
  const Case cases[] = {
      {"lines within a piece", {1, 2, 63, 64, 65, 500, 4095, 4096}, true},
      {"lines longer than a piece", {4097, 10, 8193, 60000}, false},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> sent = lines(c.lengths, 300);
    // One page: the writer waits for the reader after each piece, so that
    // each read ends where a piece did, not only where a block did.
    Pipe pipe(4096);
    std::future<Drained> drained = start_draining(pipe);
    const std::size_t line_max = *std::max_element(c.lengths.begin(), c.lengths.end());
    Block block(line_max, 1, WhenStopping::wait_until_written, no_stop, pipe.writer());
    put(block, sent);
    block.flush();
    pipe.close_writer();
    const Drained got = drained.get();
    EXPECT_EQ(got.bytes, joined(sent)) << c.what;
    if (c.reads_end_at_line_ends) {
      EXPECT_EQ(got.reads_ending_mid_line, 0) << c.what;
    }
    EXPECT_EQ(block.lines_written(), sent.size()) << c.what;
    EXPECT_FALSE(block.failure.failed()) << c.what;
  }
}

struct Outcome {
  int error;
  bool given_up;
  bool torn;
  std::uint64_t lines_written;
  bool hung;  // the child had not reported within the ceiling
};

Outcome outcome_of(const Block& block) {
  return {block.failure.error(), block.failure.given_up(), block.torn(), block.lines_written(),
          false};
}

// Runs work in a child process and hands back its outcome. Once started()
// says the child has come to the moment the test waits for, meanwhile()
// runs; a child that has not reported 10 s later is killed (hung): a
// write that blocks for good ends the test, not the test program.
Outcome in_child(const std::function<Outcome()>& work,
                 const std::function<bool(pid_t)>& started = [](pid_t) { return true; },
                 const std::function<void(pid_t)>& meanwhile = [](pid_t) {}) {
  Pipe report;
  const pid_t child = fork();
  if (child == 0) {
    const Outcome outcome = work();
    _exit(write(report.writer(), &outcome, sizeof outcome) == sizeof outcome ? 0 : 1);
  }
  report.close_writer();
  const auto ceiling = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!started(child) && std::chrono::steady_clock::now() < ceiling) std::this_thread::yield();
  meanwhile(child);
  Outcome outcome{};
  pollfd reported{report.reader(), POLLIN, 0};
  if (poll(&reported, 1, 10000) != 1 ||
      read(report.reader(), &outcome, sizeof outcome) != static_cast<ssize_t>(sizeof outcome)) {
    kill(child, SIGKILL);
    outcome.hung = true;
  }
  int status = -1;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(outcome.hung || status == 0);
  return outcome;
}

// Writes lines to fd, then later ones after a flush, in a child process
// whose file size limit is limit and which takes EFBIG for it, not SIGXFSZ.
Outcome write_within_size_limit(int fd, rlim_t limit, const std::vector<std::string>& lines,
                                const std::vector<std::string>& later) {
  return in_child([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit size_limit{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size_limit);
    Block block(100, 1, WhenStopping::wait_until_written, no_stop, fd);
    put(block, lines);
    block.flush();
    put(block, later);
    block.flush();
    return outcome_of(block);
  });
}

std::string contents(int fd) {
  std::string all;
  char room[4096];
  ssize_t size = 0;
  while ((size = pread(fd, room, sizeof room, static_cast<off_t>(all.size()))) > 0) {
    all.append(room, static_cast<std::size_t>(size));
  }
  return all;
}

TEST(Block, AFileAtItsSizeLimitIsCutBackToItsLastWholeLine) {
  // Lines of 100 bytes; each limit with the lines that fit whole, by hand.
  struct Case {
    rlim_t limit;
    std::size_t whole_lines;
  };
  const std::vector<std::string> sent = lines({100}, 20);
  // Lines that would fit after the cut, if they were not dropped.
  const std::vector<std::string> later = lines({20}, 2);
  for (const Case c : {Case{1050, 10}, Case{1000, 10}, Case{99, 0}}) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const Outcome outcome = write_within_size_limit(fileno(file), c.limit, sent, later);
    const std::vector<std::string> fit(sent.begin(), sent.begin() + c.whole_lines);
    EXPECT_EQ(contents(fileno(file)), joined(fit)) << "limit " << c.limit;
    EXPECT_EQ(outcome.lines_written, c.whole_lines) << "limit " << c.limit;
    EXPECT_EQ(outcome.error, EFBIG) << "limit " << c.limit;
    EXPECT_FALSE(outcome.given_up) << "limit " << c.limit;
    EXPECT_FALSE(outcome.torn) << "limit " << c.limit;
    std::fclose(file);
  }
}

// Both channels' readers stop reading and a stop is asked for. The trace's
// is given up after its stall; the file's, stalled since before that, is
// still waited for and gets every line once it reads again. The file's
// block waits in a child process, not in a thread, so that this process
// makes no thread before the trace's alarm rings: under qemu-user's i386
// emulation a thread that takes a signal goes on with the thread-local
// storage of the thread the process made last, and joining that one then
// fails (EDEADLK).
TEST(Block, AStopGivesUpAStalledReaderUnlessTheChannelMustBeWritten) {
  const launch::StopFlag stop = SIGINT;
  // Lines of 64 bytes make pieces of 4096 that fill a pipe's pages, so a
  // pipe holds capacity / 64 of them, whole.
  constexpr int line_size = 64;
  Pipe file_pipe(4 * 4096);
  Pipe trace_pipe(4 * 4096);
  const int fit = file_pipe.capacity() / line_size;
  const std::vector<std::string> sent = lines({line_size}, 2 * static_cast<std::size_t>(fit));

  std::future<Drained> drained;
  const Outcome file = in_child(
      [&] {
        Block block(line_size, 1, WhenStopping::wait_until_written, stop, file_pipe.writer());
        put(block, sent);
        block.flush();
        return outcome_of(block);
      },
      [&](pid_t) { return bytes_held(file_pipe.reader()) >= file_pipe.capacity(); },
      [&](pid_t) {
        Block trace(line_size, 1, WhenStopping::give_up_a_stalled_reader, stop,
                    trace_pipe.writer());
        put(trace, sent);
        trace.flush();
        EXPECT_TRUE(trace.failure.given_up());
        EXPECT_EQ(trace.failure.error(), EINTR);
        EXPECT_EQ(trace.lines_written(), static_cast<std::uint64_t>(fit));
        EXPECT_FALSE(trace.torn());
        file_pipe.close_writer();  // the child's copy is the file's
        drained = start_draining(file_pipe);
      });
  EXPECT_FALSE(file.hung);
  EXPECT_EQ(drained.get().bytes, joined(sent));
  EXPECT_EQ(file.error, 0);
  EXPECT_FALSE(file.given_up);
  EXPECT_EQ(file.lines_written, sent.size());
}

// The stop flag of a child that a signal stops, set as the programs'
// handler sets it: the write under way is interrupted, not made again.
launch::StopFlag child_stop = 0;
extern "C" void note_child_stop(int signal) { child_stop = signal; }

// Everything a terminal's controller gives once every other end of the
// terminal is closed.
std::string screen_of(int controller) {
  std::string screen;
  char room[4096];
  for (ssize_t size; (size = read(controller, room, sizeof room)) > 0;) {
    screen.append(room, static_cast<std::size_t>(size));
  }
  return screen;
}

// A terminal stops taking the trace in the middle of a write, which it
// took part of: a window that nobody drains, or one whose output is then
// suspended (Ctrl-S) and drained. A stop comes while the block waits: the
// block gives the terminal up within the stall time, counts the lines that
// reached it whole, and says whether part of the next did. A write of the
// rest made as if no stop had come, or one made because poll says the
// terminal takes a write, would wait for good.
TEST(Block, AStopGivesUpATerminalThatStoppedTakingAWrite) {
  enum class Freeze { not_drained, output_suspended };
  // Lines of 70 bytes, more of them than a terminal holds: its room ends
  // within a line, mostly.
  const std::vector<std::string> sent = lines({73}, 2000);
  for (const Freeze freeze : {Freeze::not_drained, Freeze::output_suspended}) {
    const char* const shown = freeze == Freeze::not_drained ? "not drained" : "output suspended";
    int controller = -1, terminal = -1;
    ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
    termios raw{};
    ASSERT_EQ(tcgetattr(terminal, &raw), 0);
    cfmakeraw(&raw);  // the bytes as written: no CR before each LF
    ASSERT_EQ(tcsetattr(terminal, TCSANOW, &raw), 0);
    std::string screen;
    const Outcome outcome = in_child(
        [&] {
          struct sigaction stopping {};
          stopping.sa_handler = note_child_stop;
          sigaction(SIGUSR1, &stopping, nullptr);
          Block block(73, 1, WhenStopping::give_up_a_stalled_reader, child_stop, terminal);
          put(block, sent);
          block.flush();
          return outcome_of(block);
        },
        [&](pid_t child) { return testing_support::blocked_writing(child, terminal); },
        [&](pid_t child) {
          if (freeze == Freeze::output_suspended) {
            tcflow(terminal, TCOOFF);
            // What the terminal holds so far; whatever of it is still on
            // its way is read at the end.
            for (int held = 0; ioctl(controller, FIONREAD, &held) == 0 && held > 0;) {
              std::string room(static_cast<std::size_t>(held), '\0');
              const ssize_t size = read(controller, room.data(), room.size());
              if (size <= 0) break;
              screen.append(room, 0, static_cast<std::size_t>(size));
            }
          }
          kill(child, SIGUSR1);
        });
    close(terminal);
    screen += screen_of(controller);
    close(controller);
    ASSERT_FALSE(outcome.hung) << shown << ": the stop waited for the terminal";
    EXPECT_TRUE(outcome.given_up) << shown;
    EXPECT_EQ(outcome.error, EINTR) << shown;
    EXPECT_EQ(joined(sent).compare(0, screen.size(), screen), 0) << shown;
    EXPECT_EQ(outcome.lines_written,
              static_cast<std::uint64_t>(std::count(screen.begin(), screen.end(), '\n')))
        << shown;
    ASSERT_FALSE(screen.empty()) << shown;
    EXPECT_EQ(outcome.torn, screen.back() != '\n') << shown;
  }
}

// Ignores a signal while it lives.
class Ignored {
 public:
  explicit Ignored(int signal) : signal_(signal), before_(std::signal(signal, SIG_IGN)) {}
  ~Ignored() { std::signal(signal_, before_); }
  Ignored(const Ignored&) = delete;
  Ignored& operator=(const Ignored&) = delete;

 private:
  int signal_;
  void (*before_)(int);
};

TEST(Block, AReaderGoneFailsTheChannelAndLaterLinesAreDropped) {
  const Ignored sigpipe(SIGPIPE);
  Pipe pipe;
  pipe.close_reader();
  Block block(10, 1, WhenStopping::wait_until_written, no_stop, pipe.writer());
  put(block, lines({10}, 3));
  block.flush();
  EXPECT_EQ(block.failure.error(), EPIPE);
  EXPECT_EQ(block.lines_written(), 0u);

  // A reader again, through /proc: the pipe would take the lines now.
  const int reader = open(("/proc/self/fd/" + std::to_string(pipe.writer())).c_str(),
                          O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  put(block, lines({10}, 3));
  block.flush();
  EXPECT_EQ(bytes_held(reader), 0) << "lines after the failure were written";
  EXPECT_EQ(block.failure.error(), EPIPE);
  EXPECT_EQ(block.lines_written(), 0u);
  close(reader);
}

}  // namespace
