// Faults and stops, end to end: channels that cannot be written, signals,
// and what the file holds after each.
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "end_to_end.h"
#include "viewer_launch.h"
#ifndef _WIN32
#include "process_state.h"
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace end_to_end;
using testing_support::Moment;
using testing_support::wait_for;

TEST(BothPrograms, FileThatCannotBeCreated) {
  for (const std::string* program : {&dragtrace, &arctrace}) {
    ScratchDir dir;
    fs::create_directory(dir / "myfile.txt");
    const Ran r = run(*program, "0 0 10 0.1 45 0.1 1\n", dir);
    const std::string name = name_of(program);
    EXPECT_EQ(r.outcome.status, 1);
#ifdef _WIN32
    EXPECT_EQ(r.outcome.err.rfind(name + ": cannot write myfile.txt: ", 0), 0u) << r.outcome.err;
#else
    EXPECT_EQ(r.outcome.err, name + ": cannot write myfile.txt: Is a directory\n");
#endif
    EXPECT_TRUE(fs::is_directory(dir / "myfile.txt"));
  }
  // The report was written before the file was needed.
  ScratchDir dir;
  fs::create_directory(dir / "myfile.txt");
  EXPECT_EQ(run(dragtrace, "0 0 10 0.1 0 0.1 1\n", dir).outcome.out,
            drag_prompts + "10\n0\n-9.8\nSily x: -10\n-9.8\nVremia : 0.1\n0");
}

#ifndef _WIN32  // signals, file size limits, /dev/full and terminals are POSIX

// The stops a person asks for (Ctrl-C, kill, a closed terminal), each with
// the status it ends the run with: 128 + its number (kill -l).
struct Stop {
  int signal;
  int status;
};
const Stop stops[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};

// The moment a file first holds something: records of the run have reached
// it.
Moment once_it_holds_records(const fs::path& file) {
  return [file](pid_t, const Outcome&) {
    std::error_code missing;
    const auto size = fs::file_size(file, missing);
    return !missing && size > 0;
  };
}

// The moment the program blocks writing to fd (a pipe that nobody reads).
Moment once_blocked_writing(int fd) {
  return [fd](pid_t program, const Outcome&) {
    return testing_support::blocked_writing(program, fd);
  };
}

// The longest start of text that ends at a line end and has at most size
// bytes.
std::string whole_lines_within(const std::string& text, std::size_t size) {
  if (text.size() <= size) return text;
  const std::size_t end = text.rfind('\n', size - 1);
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// How the file's message counts what it kept.
std::string records_held(std::size_t records) {
  return records == 0 ? "no records" : "the first " + std::to_string(records) +
                                           (records == 1 ? " record" : " records");
}

// A folder on a tmpfs of its own, full at a few hundred kilobytes: a disk
// that fills in the middle of a write. Only root may mount one; elsewhere
// the folder is not made and the test says so.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& where) : where_(where) {
    fs::create_directory(where_);
    const std::string mount = "mount -t tmpfs -o size=200k tmpfs '" + where_.string() + "' 2>/dev/null";
    mounted_ = std::system(mount.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) std::system(("umount '" + where_.string() + "'").c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }

 private:
  fs::path where_;
  bool mounted_ = false;
};

// A file that cannot take a record stops the run at the end of that pass:
// a file-size limit (SIGXFSZ kills nothing), a disk that fills in the
// middle of a write, and a full disk. The file keeps whole records only,
// the first ones of the flight, and the message counts them; where the
// console failed too, its message comes first. The launches would write
// 1.2 MB and 0.7 MB.
TEST(BothPrograms, AFileThatCannotBeWrittenKeepsWholeRecords) {
  const Expected drag = drag_model(0, 0, 10, 2e-5, 45, 0.1, 1);
  const std::string arc = arc_model(0, 0, 100, 0.001, 45);
  ASSERT_GT(lines_starting(drag.file, ""), 60000u);
  enum class Fault {
    size_limit,
    size_limit_on_the_trace_too,
    size_limit_and_a_full_console,
    disk_fills,
    disk_full
  };
  constexpr std::size_t limit = 8192;
  for (const Fault fault : {Fault::size_limit, Fault::size_limit_on_the_trace_too,
                            Fault::size_limit_and_a_full_console, Fault::disk_fills,
                            Fault::disk_full}) {
    for (const std::string* program : {&dragtrace, &arctrace}) {
      const bool is_drag = program == &dragtrace;
      const std::string name = name_of(program);
      const std::string shown = name + " fault " + std::to_string(static_cast<int>(fault));
      ScratchDir scratch;
      SmallDisk small(scratch / "small");
      if (fault == Fault::disk_fills && !small.mounted()) {
        std::printf("note: a disk that fills is not tried here (no tmpfs can be mounted)\n");
        continue;
      }
      const fs::path cwd = fault == Fault::disk_fills ? scratch / "small" : scratch.path();
      RunOptions options;
      const bool size_limit = fault == Fault::size_limit ||
                              fault == Fault::size_limit_on_the_trace_too ||
                              fault == Fault::size_limit_and_a_full_console;
      if (size_limit) options.file_size_limit = limit;
      if (fault == Fault::size_limit_and_a_full_console) options.output_to = "/dev/full";
      if (fault == Fault::size_limit_on_the_trace_too) {
        write_file(scratch / "trace", "");
        options.error_to = (scratch / "trace").string();
      }
      if (fault == Fault::disk_full) fs::create_symlink("/dev/full", scratch / "myfile.txt");
      const std::string input = is_drag ? "0 0 10 2e-5 45 0.1 1\n" : "0 0 100 0.001 45\n";
      testing_support::Outcome outcome = testing_support::run_program(*program, input, cwd, options);
      const std::string file = fault == Fault::disk_full ? "" : read_file(cwd / "myfile.txt");

      const std::string& whole = is_drag ? drag.file : arc;
      EXPECT_EQ(outcome.killed_by, 0) << shown;
      EXPECT_EQ(outcome.status, 1) << shown;
      EXPECT_TRUE(file.empty() || file.back() == '\n') << shown << ": a torn last record";
      if (fault == Fault::disk_fills) {
        EXPECT_EQ(file, whole.substr(0, file.size())) << shown;
        EXPECT_GT(file.size(), 100000u) << shown;
      } else if (fault != Fault::disk_full) {
        EXPECT_EQ(file, whole_lines_within(whole, limit)) << shown;
      }
      const std::size_t records = lines_starting(file, "");
      const std::string kept = fault == Fault::disk_full ? "; no records reached it"
                                                         : "; it holds " + records_held(records);
      const std::string reason = std::strerror(fault == Fault::disk_full || fault == Fault::disk_fills ? ENOSPC : EFBIG);
      const std::string console =
          fault == Fault::size_limit_and_a_full_console
              ? name + ": cannot write to standard output: " + std::strerror(ENOSPC) + "\n"
              : "";
      const std::string message =
          console + name + ": cannot write myfile.txt: " + reason + kept + "\n";
      if (fault == Fault::size_limit_on_the_trace_too) {
        // dragtrace's trace filled first and the run went on; the message
        // has no room then, and nothing of it is left behind.
        const std::string trace = read_file(scratch / "trace");
        EXPECT_EQ(trace, is_drag ? whole_lines_within(drag.err, limit) : message) << shown;
        continue;
      }
      const std::string trace = before_message(outcome.err, message);
      if (is_drag) {
        EXPECT_EQ(drag.err.compare(0, trace.size(), trace), 0) << shown << ": the trace is the flight's";
        EXPECT_LE(lines_starting(trace, "R "), records + 4000) << shown << ": the run went on";
      } else {
        EXPECT_EQ(trace, "") << shown;
      }
    }
  }
}

// A channel other than the file fails: the run goes on to its end, every
// record reaches the file, the failure is told where it can be seen, and
// the status is 1. The launch fills several blocks of trace and records.
TEST(BothPrograms, AFailedChannelIsToldAndTheFileIsKept) {
  const Expected drag = drag_model(0, 0, 10, 1e-4, 45, 0.1, 1);
  ASSERT_GT(drag.file.size(), 3u << 16);
  const std::string arc = arc_model(0, 0, 100, 0.001, 45);
  const std::string full = std::strerror(ENOSPC);
  using testing_support::ErrorReader;
  struct Case {
    const char* what;
    const std::string* program;
    testing_support::RunOptions options;
    std::string err;  // what reaches standard error, if the test can see it
  };
  auto reader = [](ErrorReader r) {
    testing_support::RunOptions o;
    o.error_reader = r;
    return o;
  };
  auto to = [](const char* out, const char* err) {
    testing_support::RunOptions o;
    o.output_to = out;
    o.error_to = err;
    return o;
  };
  const Case cases[] = {
      {"the trace's reader goes", &dragtrace, reader(ErrorReader::reads_a_little), ""},
      {"the trace on a full disk", &dragtrace, to("", "/dev/full"), ""},
      {"the console on a full disk", &dragtrace, to("/dev/full", ""),
       drag.err + "dragtrace: cannot write to standard output: " + full + "\n"},
      {"the console on a full disk", &arctrace, to("/dev/full", ""),
       "arctrace: cannot write to standard output: " + full + "\n"},
  };
  for (const Case& c : cases) {
    const bool is_drag = c.program == &dragtrace;
    const Ran r = run(*c.program, is_drag ? "0 0 10 1e-4 45 0.1 1\n" : "0 0 100 0.001 45\n",
                      c.options);
    const std::string shown = name_of(c.program) + ": " + c.what;
    EXPECT_EQ(r.outcome.killed_by, 0) << shown;
    EXPECT_EQ(r.outcome.status, 1) << shown;
    EXPECT_EQ(r.file, is_drag ? drag.file : arc) << shown;
    if (!c.err.empty()) {
      EXPECT_EQ(r.outcome.err, c.err) << shown;
    }
  }
  // Standard input that cannot be read (a folder): the reason is told, and
  // the old file is left alone, as for bad input.
  for (const std::string* program : {&dragtrace, &arctrace}) {
    ScratchDir dir;
    write_file(dir / "myfile.txt", "old plot");
    testing_support::RunOptions folder;
    folder.input_from = "/";
    const Ran r = run(*program, "", dir, folder);
    EXPECT_EQ(r.outcome.status, 1);
    EXPECT_EQ(r.outcome.err, name_of(program) +
                                 ": cannot read a value for \"Koordinata X0\": " +
                                 std::strerror(EISDIR) + "\n");
    EXPECT_EQ(r.file, "old plot");
  }
}

// Every signal that would end the program from outside stops the run at
// the end of the pass under way: 128 + its number (kill -l), the file's
// records whole, and the message counting them. The rows sent many times
// come at random moments of the run, after the first records.
TEST(BothPrograms, InterruptionKeepsEveryRecordWritten) {
  struct Case {
    const std::string* program;
    const char* input;
    int signal;
    int status;
    int runs;
  };
  // Long enough runs (1.4e7 steps, 1.4e8 records) to be stopped halfway.
  const char* const drag = "0 0 100 1e-6 45 0.001 1\n";
  const char* const arc = "0 0 100 1e-7 45\n";
  const Case cases[] = {
      {&dragtrace, drag, SIGINT, 130, 1},   {&dragtrace, drag, SIGTERM, 143, 1},
      {&dragtrace, drag, SIGHUP, 129, 1},   {&arctrace, arc, SIGHUP, 129, 1},
      {&arctrace, arc, SIGINT, 130, 1},     {&dragtrace, drag, SIGUSR1, 138, 20},
      {&dragtrace, drag, SIGUSR2, 140, 20}, {&dragtrace, drag, SIGALRM, 142, 20},
      {&dragtrace, drag, SIGXCPU, 152, 20}, {&arctrace, arc, SIGUSR1, 138, 5},
      {&dragtrace, drag, SIGQUIT, 131, 5},  {&arctrace, arc, SIGQUIT, 131, 2},
      {&dragtrace, drag, SIGVTALRM, 154, 2}, {&dragtrace, drag, SIGPROF, 155, 2},
  };
  std::mt19937 moments(20260131);
  std::uniform_int_distribution<unsigned long long> after_bytes(0, 8ull << 20);
  for (const Case& c : cases) {
    for (int run_number = 0; run_number < c.runs; ++run_number) {
      ScratchDir dir;
      testing_support::RunOptions interrupt;
      interrupt.signal = c.signal;
      const unsigned long long after = c.runs == 1 ? 0 : after_bytes(moments);
      interrupt.signal_when = [after, holds = once_it_holds_records(dir / "myfile.txt")](
                                  pid_t program, const Outcome& so_far) {
        return holds(program, so_far) && testing_support::bytes_written(program) >= after;
      };
      const Ran r = run(*c.program, c.input, dir, interrupt);
      const std::string shown = name_of(c.program) + " " + strsignal(c.signal) + " after " +
                                std::to_string(after) + " bytes";
      EXPECT_EQ(r.outcome.killed_by, 0) << shown;
      EXPECT_EQ(r.outcome.status, c.status) << shown;
      ASSERT_FALSE(r.file.empty()) << shown;
      EXPECT_EQ(r.file.back(), '\n') << shown << ": a torn last record";
      const std::size_t records = lines_starting(r.file, "");
      const bool is_drag = c.program == &dragtrace;
      if (is_drag) {
        EXPECT_TRUE(whole_records(r.file)) << shown;
        EXPECT_EQ(lines_starting(r.outcome.err, "R "), records) << shown;
      }
      const std::string message = name_of(c.program) + ": interrupted after " +
                                  std::to_string(records) + (is_drag ? " steps\n" : " records\n");
      ASSERT_GE(r.outcome.err.size(), message.size()) << shown;
      EXPECT_EQ(r.outcome.err.substr(r.outcome.err.size() - message.size()), message) << shown;
    }
  }
}

// The trace goes to a pipe that nobody reads, so the program blocks in a
// write: a signal still stops it, with a file of whole records as the
// flight made them; a second one right after the first ends it at once.
TEST(BothPrograms, StopsWhileTheTraceIsBlocked) {
  const Expected e = drag_model(0, 0, 10, 1e-4, 45, 0.1, 1);
  ASSERT_GT(e.err.size(), 4u << 16) << "enough trace to fill the pipe";
  using testing_support::ErrorReader;
  for (const auto& [signal, status] : stops) {
    testing_support::RunOptions blocked;
    blocked.error_reader = ErrorReader::never_reads;
    blocked.signal = signal;
    blocked.signal_when = once_blocked_writing(2);
    const Ran r = run(dragtrace, "0 0 10 1e-4 45 0.1 1\n", blocked);
    EXPECT_EQ(r.outcome.status, status) << strsignal(signal);
    EXPECT_TRUE(whole_records(r.file)) << strsignal(signal);
    EXPECT_LT(r.file.size(), e.file.size()) << strsignal(signal);
    EXPECT_EQ(e.file.compare(0, r.file.size(), r.file), 0) << strsignal(signal);
  }
  testing_support::RunOptions twice;
  twice.error_reader = ErrorReader::never_reads;
  twice.signal = SIGINT;
  twice.signal_twice = true;
  twice.signal_when = once_blocked_writing(2);
  EXPECT_EQ(run(dragtrace, "0 0 10 1e-4 45 0.1 1\n", twice).outcome.killed_by, SIGINT);
}

// How a terminal stops taking the trace: nobody drains it (a frozen
// window, a stalled ssh link), or its output is suspended (Ctrl-S).
enum class Freeze { not_drained, output_suspended };

struct OnATerminal {
  int status = -1;  // -2: still running 3 s after the stop
  std::string screen;
  std::string file;
};

// Runs dragtrace with its trace on a terminal that stops taking it once
// 64 KiB have been read and the program waits to write more (for the
// second freeze, output is suspended then and what the terminal holds is
// read). The signal comes then, in the middle of a write that the terminal
// took part of, mostly. The terminal reads again once the program waits
// to write its message (a buffer other than the trace's), so that the
// message can be seen.
OnATerminal stop_with_a_frozen_terminal(Freeze freeze, int signal) {
  ScratchDir dir;
  write_file(dir / "in", "0 0 30 1e-6 45 0.001 1\n");  // 4.3 million steps
  int controller = -1, terminal = -1;
  if (openpty(&controller, &terminal, nullptr, nullptr, nullptr) != 0) return {};
  termios raw{};
  tcgetattr(terminal, &raw);
  cfmakeraw(&raw);  // the bytes as written: no CR before each LF
  tcsetattr(terminal, TCSANOW, &raw);
  const pid_t child = fork();
  if (child == 0) {
    const int in = open((dir / "in").c_str(), O_RDONLY);
    const int null = open("/dev/null", O_WRONLY);
    if (in < 0 || null < 0 || chdir(dir.path().c_str()) != 0 || dup2(in, 0) < 0 ||
        dup2(null, 1) < 0 || dup2(terminal, 2) < 0) {
      _exit(126);
    }
    close(controller);
    execl(dragtrace.c_str(), dragtrace.c_str(), "--no-viewer", static_cast<char*>(nullptr));
    _exit(127);
  }
  OnATerminal ran;
  std::atomic<bool> paused{false}, reads_again{false};
  std::thread reader([&] {
    char chunk[4096];
    for (ssize_t got; (got = read(controller, chunk, sizeof chunk)) > 0;) {
      ran.screen.append(chunk, static_cast<std::size_t>(got));
      if (!paused && ran.screen.size() >= (64u << 10)) {
        paused = true;
        while (!reads_again) std::this_thread::yield();
      }
    }
  });
  const auto blocked = [&] { return testing_support::blocked_writing(child, 2); };
  const bool frozen = wait_for([&] { return paused && blocked(); }, 60s);
  if (frozen && freeze == Freeze::output_suspended) {
    tcflow(terminal, TCOOFF);
    reads_again = true;
  }
  const unsigned long long trace_buffer = testing_support::blocked_write_buffer(child, 2);
  if (frozen) kill(child, signal);
  // The program's blocks are 64 KiB each: the message's is not the
  // trace's.
  const auto writing_the_message = [&] {
    const unsigned long long buffer = testing_support::blocked_write_buffer(child, 2);
    return buffer != 0 && (buffer + (64u << 10) < trace_buffer || buffer > trace_buffer + (64u << 10));
  };
  const auto ceiling = std::chrono::steady_clock::now() + 3s;
  while (frozen && !testing_support::has_ended(child) && !writing_the_message() &&
         std::chrono::steady_clock::now() < ceiling) {
    std::this_thread::yield();
  }
  if (freeze == Freeze::output_suspended) tcflow(terminal, TCOON);
  reads_again = true;
  while (!testing_support::has_ended(child) && std::chrono::steady_clock::now() < ceiling) {
    std::this_thread::yield();
  }
  const bool hung = !frozen || !testing_support::has_ended(child);
  if (hung) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(terminal);
  reader.join();
  close(controller);
  ran.status = hung ? -2 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ran.file = read_file(dir / "myfile.txt");
  return ran;
}

// A stop ends the run within the stall time whatever the terminal that
// shows the trace does: the documented status, every record of the steps
// made in the file, whole, and the message counting them on a line of its
// own, after a line the terminal took only part of.
TEST(Dragtrace, AStopEndsTheRunWhenTheTerminalHasStoppedReading) {
  for (const Freeze freeze : {Freeze::not_drained, Freeze::output_suspended}) {
    for (const auto& [signal, status] : stops) {
      const std::string shown = std::string(freeze == Freeze::not_drained ? "not drained, "
                                                                          : "output suspended, ") +
                                strsignal(signal);
      const OnATerminal r = stop_with_a_frozen_terminal(freeze, signal);
      EXPECT_EQ(r.status, status) << shown;
      EXPECT_TRUE(whole_records(r.file)) << shown;
      const std::size_t records = lines_starting(r.file, "");
      const std::string trace = before_message(
          r.screen, "dragtrace: interrupted after " + std::to_string(records) + " steps\n");
      EXPECT_GT(trace.size(), 64u << 10) << shown;
      EXPECT_EQ(trace.back(), '\n') << shown << ": the message on a line of its own";
      EXPECT_LE(lines_starting(trace, "R "), records) << shown;
    }
  }
}

// A signal ignored at the start (nohup, a background job) stays ignored:
// the run ends by itself, with the file of a run left alone. The signal
// comes once the trace shows a step, after the dialogue, when the program
// would otherwise catch it.
TEST(BothPrograms, ASignalIgnoredAtTheStartStaysIgnored) {
  const std::string input = "0 0 10 1e-6 45 0.1 1\n";  // 1.4 million steps
  const Ran alone = run(dragtrace, input);
  for (const int signal : {SIGINT, SIGHUP, SIGQUIT, SIGUSR1}) {
    testing_support::RunOptions ignored;
    ignored.ignored_signal = signal;
    ignored.signal = signal;
    ignored.signal_when = [](pid_t, const Outcome& so_far) {
      return lines_starting(so_far.err, "R ") > 0;
    };
    const Ran r = run(dragtrace, input, ignored);
    EXPECT_EQ(r.outcome.status, 0) << strsignal(signal);
    EXPECT_EQ(r.file.size(), alone.file.size()) << strsignal(signal);
    EXPECT_TRUE(r.file == alone.file) << strsignal(signal);
  }
}

// On a terminal each trace line leaves at once, after the records so far:
// when the "R " line of step k arrives, the file holds the k - 1 records
// before it.
TEST(Dragtrace, TraceOnATerminalKeepsTheFileUpToDate) {
  ScratchDir dir;
  testing_support::write_file(dir / "in", "0 0 10 0.001 45 0.1 1\n");
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    const int in = open((dir / "in").c_str(), O_RDONLY);
    const int null = open("/dev/null", O_WRONLY);
    if (in < 0 || null < 0 || chdir(dir.path().c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(null, 1);  // the report; standard error stays on the terminal
    execl(DRAGTRACE_PATH, DRAGTRACE_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(child, 0);
  std::string pending;
  std::size_t position_lines = 0, behind = 0;
  char chunk[256];
  for (ssize_t got; (got = read(terminal, chunk, sizeof chunk)) > 0;) {
    pending.append(chunk, static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      if (pending.compare(0, 2, "R ") == 0) {
        ++position_lines;
        const std::string file = read_file(dir / "myfile.txt");
        if (lines_starting(file, "") < position_lines - 1) ++behind;
      }
      pending.erase(0, end + 1);
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(terminal);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GT(position_lines, 100u);
  EXPECT_EQ(behind, 0u) << "trace lines that arrived before the records ahead of them";
}

// Whether text is whole lines that each start with one of the prefixes.
bool whole_lines_of(const std::string& text, std::initializer_list<std::string> prefixes) {
  if (!text.empty() && text.back() != '\n') return false;
  for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    bool known = false;
    for (const std::string& prefix : prefixes) known = known || text.compare(at, prefix.size(), prefix) == 0;
    if (!known) return false;
  }
  return true;
}

// myfile.txt as a FIFO, read to its end by a thread of the test; once it
// has pause_after bytes, the reader pauses for as long as pause takes.
class FifoReader {
 public:
  explicit FifoReader(const fs::path& path, std::size_t pause_after = 0,
                      std::function<void()> pause = [] {})
      : path_(path) {
    made_ = mkfifo(path.c_str(), 0600) == 0;
    if (!made_) return;
    reader_ = std::thread([this, path, pause_after, pause] {
      const int fifo = open(path.c_str(), O_RDONLY);
      if (fifo < 0) return;
      char chunk[4096];
      for (ssize_t got; (got = read(fifo, chunk, sizeof chunk)) > 0;) {
        const bool before = received_.size() < pause_after;
        received_.append(chunk, static_cast<std::size_t>(got));
        if (before && received_.size() >= pause_after) {
          paused_ = true;
          pause();
        }
      }
      close(fifo);
    });
  }
  ~FifoReader() { received(); }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  bool made() const { return made_; }
  // Whether the reader has paused (and may have read on since).
  bool paused() const { return paused_; }
  // Everything read, once the program has ended. A program that ended
  // before it opened the FIFO leaves the reader waiting in open: a writer
  // that comes and goes lets it go.
  const std::string& received() {
    if (reader_.joinable()) {
      const int writer = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) close(writer);
      reader_.join();
    }
    return received_;
  }

 private:
  fs::path path_;
  bool made_ = false;
  std::atomic<bool> paused_{false};
  std::string received_;
  std::thread reader_;
};

// However abruptly a long run ends, at any moment, no reader sees part of a
// line: SIGKILL, with the file and the trace through pipes, and a second
// SIGINT as soon as the first is taken, which ends the program by its
// default action (or comes once the first has ended it, with its status),
// with the trace in a file and through a pipe. The moments are amounts the
// program has written, from none (the signal comes before the dialogue)
// to 16 MiB.
TEST(BothPrograms, NoTornLineWhateverEndsTheRun) {
  std::mt19937 moments(20261216);
  std::uniform_int_distribution<unsigned long long> after_bytes(0, 16ull << 20);
  struct Case {
    const std::string* program;
    int signal;
    bool twice;
  };
  for (const Case c : {Case{&dragtrace, SIGKILL, false}, Case{&dragtrace, SIGINT, true},
                       Case{&arctrace, SIGKILL, false}, Case{&arctrace, SIGINT, true}}) {
    for (int run_number = 0; run_number < 12; ++run_number) {
      ScratchDir dir;
      RunOptions options;
      options.signal = c.signal;
      options.signal_twice = c.twice;
      const unsigned long long after = after_bytes(moments);
      options.signal_when = [after](pid_t program, const Outcome&) {
        return testing_support::bytes_written(program) >= after;
      };
      const bool trace_in_file = c.twice && run_number % 2 == 0;
      if (trace_in_file) {
        write_file(dir / "trace", "");
        options.error_to = (dir / "trace").string();
      }
      std::optional<FifoReader> fifo;
      if (!c.twice) fifo.emplace(dir / "myfile.txt");
      const bool drag = c.program == &dragtrace;
      const Ran r = run(*c.program, drag ? "0 0 100 1e-6 45 0.001 1\n" : "0 0 100 1e-7 45\n",
                        dir, options);
      const std::string shown = name_of(c.program) + " " + strsignal(c.signal) + " after " +
                                std::to_string(after) + " bytes";
      const bool merged = c.twice && r.outcome.status == 130;
      EXPECT_TRUE(r.outcome.killed_by == c.signal || merged) << shown;
      const std::string& file = fifo ? fifo->received() : r.file;
      if (drag) {
        EXPECT_TRUE(file.empty() || whole_records(file)) << shown;
      } else {
        EXPECT_TRUE(whole_lines_of(file, {word + " x: "})) << shown;
      }
      const std::string trace = trace_in_file ? read_file(dir / "trace") : r.outcome.err;
      EXPECT_TRUE(whole_lines_of(trace, {"Ri ", "V ", "R ", name_of(c.program) + ": "})) << shown;
    }
  }
}

// myfile.txt is a FIFO whose reader takes 100 kB, then pauses: a stop
// while the run waits for it waits on, and every record whose step was
// counted reaches the reader, whole. The reader reads on two seconds after
// the stop, well past the 0.3 s after which a stop gives up a trace reader
// that has stopped reading; the file not being given up is no event that
// could be waited for, so that time stays.
TEST(Dragtrace, AStopWaitsForTheFilesReader) {
  const Expected e = drag_model(0, 0, 10, 2e-5, 45, 0.1, 1);
  ScratchDir dir;
  std::atomic<bool> stopped{false};
  FifoReader reader(dir / "myfile.txt", 100000, [&] {
    wait_for([&] { return stopped.load(); }, 60s);
    std::this_thread::sleep_for(2s);
  });
  ASSERT_TRUE(reader.made());
  RunOptions stop;
  stop.signal = SIGINT;
  // The file's writes wait for the reader: myfile.txt is standard output.
  stop.signal_when = [&](pid_t program, const Outcome&) {
    stopped = reader.paused() && testing_support::blocked_writing(program, 1);
    return stopped.load();
  };
  const Ran r = run(dragtrace, "0 0 10 2e-5 45 0.1 1\n", dir, stop);
  const std::string& received = reader.received();
  EXPECT_EQ(r.outcome.status, 130);
  EXPECT_TRUE(whole_records(received));
  EXPECT_GT(received.size(), 100000u);
  EXPECT_LT(received.size(), e.file.size());
  EXPECT_EQ(e.file.compare(0, received.size(), received), 0) << "the flight's first records";
  const std::string message =
      "dragtrace: interrupted after " + std::to_string(lines_starting(received, "")) + " steps\n";
  before_message(r.outcome.err, message);
}

// What fd gives up to its end, or nothing if it has not ended within the
// ceiling (the writer hangs).
std::optional<std::string> read_to_end(int fd, std::chrono::seconds ceiling) {
  std::string text;
  char chunk[4096];
  const auto give_up_at = std::chrono::steady_clock::now() + ceiling;
  for (;;) {
    pollfd one{fd, POLLIN, 0};
    if (poll(&one, 1, 100) == 0) {
      if (std::chrono::steady_clock::now() > give_up_at) return std::nullopt;
      continue;
    }
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) return text;
    text.append(chunk, static_cast<std::size_t>(got));
  }
}

struct Stopped {
  int status = -1;  // -2: it did not stop
  std::string err;
};

// Runs dragtrace in dir with the given standard output and the input in
// two parts: the second once shown() says the first has been answered.
// When it blocks writing its report, the signal is sent; standard error is
// a pipe read to its end.
Stopped stop_while_reporting(const ScratchDir& dir, int output, const std::string& first,
                             const std::function<void()>& shown, const std::string& second,
                             int signal) {
  int in[2], err[2];
  if (pipe(in) != 0 || pipe(err) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    if (dup2(in[0], 0) < 0 || dup2(output, 1) < 0 || dup2(err[1], 2) < 0 ||
        chdir(dir.path().c_str()) != 0) {
      _exit(126);
    }
    close(in[1]);
    close(err[0]);
    execl(dragtrace.c_str(), dragtrace.c_str(), "--no-viewer", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(err[1]);
  bool blocked = write(in[1], first.data(), first.size()) == static_cast<ssize_t>(first.size());
  shown();
  blocked = blocked && write(in[1], second.data(), second.size()) == static_cast<ssize_t>(second.size());
  close(in[1]);
  // A long ceiling: the program blocks as soon as its report is written.
  blocked = blocked && wait_for([&] { return testing_support::blocked_writing(child, 1); }, 60s);
  if (blocked) kill(child, signal);
  const std::optional<std::string> message = read_to_end(err[0], 20s);
  close(err[0]);
  if (!blocked || !message) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  return {!blocked || !message ? -2 : WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          message.value_or("")};
}

// A stop while the report waits for a console that takes nothing (a full
// pipe, a terminal whose output is suspended) is a stop before the first
// step: its message and status, the old file as it was, and no console
// failure for it.
TEST(Dragtrace, AStopDuringTheReportLeavesTheOldFile) {
  const std::string launch = "0 0 10 0.1 45 0.1 ";
  for (const auto& [signal, status] : stops) {
    {  // a pipe with room for the prompts and no more
      ScratchDir dir;
      write_file(dir / "myfile.txt", "old\n");
      int console[2];
      ASSERT_EQ(pipe(console), 0);
      ASSERT_GT(fcntl(console[1], F_SETPIPE_SZ, 4096), 0);
      const std::string filler(4096 - drag_prompts.size(), 'f');
      ASSERT_EQ(write(console[1], filler.data(), filler.size()), static_cast<ssize_t>(filler.size()));
      const Stopped r = stop_while_reporting(dir, console[1], launch, [] {}, "1\n", signal);
      close(console[0]);
      close(console[1]);
      EXPECT_EQ(r.status, status) << "a full pipe, " << strsignal(signal);
      EXPECT_EQ(r.err, "dragtrace: interrupted before the first step\n") << strsignal(signal);
      EXPECT_EQ(read_file(dir / "myfile.txt"), "old\n") << strsignal(signal);
    }
    {  // a terminal that stops taking output once the last prompt is shown
      ScratchDir dir;
      write_file(dir / "myfile.txt", "old\n");
      int controller = -1, terminal = -1;
      ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
      const auto last_prompt_shown = [&] {
        std::string screen;
        char chunk[256];
        while (screen.find("massa") == std::string::npos) {
          const ssize_t got = read(controller, chunk, sizeof chunk);
          if (got <= 0) break;
          screen.append(chunk, static_cast<std::size_t>(got));
        }
        tcflow(terminal, TCOOFF);
      };
      const Stopped r = stop_while_reporting(dir, terminal, launch, last_prompt_shown, "1\n", signal);
      tcflow(terminal, TCOON);
      close(terminal);
      close(controller);
      EXPECT_EQ(r.status, status) << "a terminal, " << strsignal(signal);
      EXPECT_EQ(r.err, "dragtrace: interrupted before the first step\n") << strsignal(signal);
      EXPECT_EQ(read_file(dir / "myfile.txt"), "old\n") << strsignal(signal);
    }
  }
}

#ifdef DRAGTRACE_STAND_IN_PATH
// A stop counts whenever it comes before the viewer: while myfile.txt is
// being opened (a FIFO that nobody reads yet), and after landing, while
// the last of the trace waits for a reader that has stopped reading (it
// reads again later, and sees the message). The status and the message
// are the stop's; no viewer starts.
TEST(BothPrograms, AStopBeforeTheViewerCounts) {
  const std::string stand_in = DRAGTRACE_STAND_IN_PATH;
  for (const auto& [signal, status] : stops) {
    for (const std::string* program : {&stand_in, &arctrace}) {
      const bool drag = program == &stand_in;
      ScratchDir dir;
      ASSERT_EQ(mkfifo((dir / "myfile.txt").c_str(), 0600), 0);
      RunOptions stop;
      stop.environment = {testing_support::run_mark(dir.path())};
      stop.signal = signal;
      stop.signal_when = [](pid_t program, const Outcome&) {
        return testing_support::blocked_opening(program);
      };
      const Ran r = run(*program, drag ? "0 0 10 0.1 45 0.1 1\n" : "0 0 10 0.5 45\n", dir, stop);
      const std::string shown = std::string(drag ? "dragtrace " : "arctrace ") + strsignal(signal);
      EXPECT_EQ(r.outcome.status, status) << shown;
      EXPECT_EQ(r.outcome.err, drag ? "dragtrace: interrupted before the first step\n"
                                    : "arctrace: interrupted before the first record\n")
          << shown;
      EXPECT_FALSE(testing_support::started_a_viewer(dir.path())) << shown;
    }
  }

  // 580 steps and 67 kB of trace: more than a pipe holds. The stop comes
  // once the last of it blocks; the reader reads again once the program
  // has waited twice since: for the trace's reader, which it gives up
  // after 0.3 s, and to write its message.
  const Expected e = drag_model(0, 0, 20, 0.0025, 45, 0, 1);
  ASSERT_GT(e.err.size(), 65536u);
  ScratchDir dir;
  RunOptions late;
  late.environment = {testing_support::run_mark(dir.path())};
  late.error_reader = testing_support::ErrorReader::reads_late;
  late.signal = SIGINT;
  long waits_at_stop = -1;
  late.signal_when = [&](pid_t program, const Outcome&) {
    if (!testing_support::blocked_writing(program, 2)) return false;
    waits_at_stop = testing_support::voluntary_waits(program);
    return true;
  };
  late.error_read_when = [&](pid_t program, const Outcome&) {
    return waits_at_stop >= 0 && testing_support::voluntary_waits(program) >= waits_at_stop + 2;
  };
  const Ran r = run(stand_in, "0 0 20 0.0025 45 0 1\n", dir, late);
  EXPECT_EQ(r.outcome.status, 130);
  EXPECT_EQ(r.file, e.file);
  const std::string trace = before_message(
      r.outcome.err,
      "dragtrace: interrupted after " + std::to_string(lines_starting(e.file, "")) + " steps\n");
  EXPECT_TRUE(whole_lines_of(trace, {"Ri ", "V ", "R "}));
  EXPECT_EQ(e.err.compare(0, trace.size(), trace), 0);
  EXPECT_FALSE(testing_support::started_a_viewer(dir.path()));
}

// A stop at the very moment the viewer is looked for or started still
// counts: as dragtrace looks for a display or tries it, no viewer; as it
// starts one, the message says that the viewer may be running.
TEST(Dragtrace, AStopAsTheViewerStartsIsTold) {
  const Expected e = drag_model(0, 0, 10, 0.1, 45, 0.1, 1);
  const std::string stopped = "dragtrace: interrupted after " +
                              std::to_string(lines_starting(e.file, "")) + " steps";
  const std::pair<const char*, std::string> cases[] = {
      {"getenv DISPLAY", stopped + "\n"},
      {"connect", stopped + "\n"},
      {"posix_spawn", stopped + ", as the viewer was started; it may be running\n"},
  };
  for (const auto& [call, message] : cases) {
    ScratchDir dir;
    RunOptions stop;
    // The sanitizers' runtime must come first, unless told that it need not.
    stop.environment = {"LD_PRELOAD=" DRAGTRACE_STOP_AT_CALL, std::string("DRAGTRACE_STOP_AT=") + call,
                        "ASAN_OPTIONS=verify_asan_link_order=0",
                        testing_support::run_mark(dir.path())};
    const Ran r = run(DRAGTRACE_STAND_IN_PATH, "0 0 10 0.1 45 0.1 1\n", dir, stop);
    EXPECT_EQ(r.outcome.status, 130) << call;
    EXPECT_EQ(r.file, e.file) << call;
    EXPECT_EQ(before_message(r.outcome.err, message), e.err) << call;
    // The viewer starts only in the second case; its folder goes once it
    // has ended.
    EXPECT_EQ(testing_support::started_a_viewer(dir.path()), call == std::string("posix_spawn"))
        << call;
  }
}
#endif
#endif

}  // namespace
