// The Windows console's events, delivered as the console delivers them: a
// new thread in the program, started at kernel32's CtrlRoutine, which calls
// the handlers the program registered. During a long run, at a prompt,
// while the trace's reader has stopped reading, and twice while the run is
// stopping.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "run_program.h"
#include "viewer_launch.h"
#include "windows_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::read_file;
using testing_support::ScratchDir;
using testing_support::delivering;
using testing_support::wait_for;

// About 720000 steps: long enough to be stopped well inside.
const char* const long_flight = "0 0 10 0.000002 45 0 1\n";

bool deliver(const PROCESS_INFORMATION& process, DWORD event) {
  const HANDLE thread = delivering(process, event);
  if (thread == nullptr) return false;
  CloseHandle(thread);
  return true;
}

// Delivers event and waits until the program's handler has returned from
// it, as it does at once from Ctrl-C and Ctrl-Break (a minute at most: a
// hang guard).
bool delivered(const PROCESS_INFORMATION& process, DWORD event) {
  const HANDLE thread = delivering(process, event);
  if (thread == nullptr) return false;
  const bool returned = WaitForSingleObject(thread, 60000) == WAIT_OBJECT_0;
  CloseHandle(thread);
  return returned;
}

// Where thread would go on if it ran now; it is suspended, and the
// suspension has taken hold once GetThreadContext returns.
DWORD_PTR next_instruction(HANDLE thread) {
  CONTEXT context{};
  context.ContextFlags = CONTEXT_CONTROL;
  if (!GetThreadContext(thread, &context)) return 0;
#ifdef _WIN64
  return context.Rip;
#else
  return context.Eip;
#endif
}

// Whether thread waits in ntdll's NtDelayExecution, which Sleep calls:
// where the handler of a close, logoff or shutdown waits for good once it
// has set the stop flag.
bool sleeping(HANDLE thread) {
  static const auto delay = reinterpret_cast<DWORD_PTR>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtDelayExecution")));
  if (SuspendThread(thread) == static_cast<DWORD>(-1)) return false;
  const DWORD_PTR at = next_instruction(thread);
  ResumeThread(thread);
  return delay != 0 && at >= delay && at < delay + 32;  // within its few instructions
}

// Delivers event to a run held meanwhile: its main thread, which flies
// the flight, is suspended until the event's handler has set the stop
// flag, so that the flight cannot end first however long the event takes
// to arrive. The handler of Ctrl-C and Ctrl-Break has set it once its
// thread has ended; that of the others, once it sleeps.
bool delivered_while_held(const PROCESS_INFORMATION& process, DWORD event) {
  if (SuspendThread(process.hThread) == static_cast<DWORD>(-1)) return false;
  next_instruction(process.hThread);
  const HANDLE thread = delivering(process, event);
  const bool set = thread != nullptr && wait_for([&] {
    return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0 || sleeping(thread);
  }, 60s);
  ResumeThread(process.hThread);
  if (thread != nullptr) CloseHandle(thread);
  return set;
}

bool still_running(const PROCESS_INFORMATION& process) {
  return WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT;
}

struct Event {
  DWORD event;
  const char* name;
  int status;
};

const Event events[] = {
    {CTRL_C_EVENT, "Ctrl-C", 130},
    {CTRL_BREAK_EVENT, "Ctrl-Break", 130},
    {CTRL_CLOSE_EVENT, "the console closed", 129},
    {CTRL_LOGOFF_EVENT, "logoff", 129},
    {CTRL_SHUTDOWN_EVENT, "shutdown", 129},
};

// A program started in a scratch folder, its output and error in files
// there, and its input from the pipe given.
class Started {
 public:
  Started(const char* program, HANDLE in, HANDLE err = nullptr) {
    out_ = testing_support::inheritable_file(dir_ / "out", GENERIC_WRITE, CREATE_ALWAYS);
    err_ = err != nullptr ? err
                          : testing_support::inheritable_file(dir_ / "err", GENERIC_WRITE,
                                                              CREATE_ALWAYS);
    owns_err_ = err == nullptr;
    started_ = testing_support::start_program(program, {}, dir_.path(), {in, out_, err_},
                                              process_);
  }
  ~Started() {
    if (started_ && status_ == not_waited) wait();
    CloseHandle(out_);
    if (owns_err_) CloseHandle(err_);
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  bool started() const { return started_; }
  const PROCESS_INFORMATION& process() const { return process_; }
  const ScratchDir& dir() const { return dir_; }
  // The exit status, or -2 if it had not ended within limit_ms (hung).
  int wait(DWORD limit_ms = 60000) {
    status_ = testing_support::wait_for_exit(process_, limit_ms);
    return status_;
  }

 private:
  static constexpr int not_waited = -100;
  ScratchDir dir_;
  HANDLE out_ = nullptr;
  HANDLE err_ = nullptr;
  bool owns_err_ = true;
  bool started_ = false;
  PROCESS_INFORMATION process_{};
  int status_ = not_waited;
};

testing_support::Pipe input_pipe(const std::string& input) {
  const auto pipe = testing_support::pipe_for_program(testing_support::ProgramEnd::reads);
  DWORD written = 0;
  WriteFile(pipe.write, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
  return pipe;
}

// The lines of text up to its n-th line end, or all of it.
std::string first_lines(const std::string& text, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < n && at != std::string::npos; ++i) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return text.substr(0, at);
}

// myfile.txt of the long flight, run to its end; "" if it did not.
std::string whole_flight_file() {
  const auto input = input_pipe(long_flight);
  std::string file;
  {
    Started run(DRAGTRACE_PATH, input.read);
    if (run.started() && run.wait() == 0) file = read_file(run.dir() / "myfile.txt");
  }
  CloseHandle(input.read);
  CloseHandle(input.write);
  return file;
}

TEST(ConsoleEvents, DuringARunTheRecordsSoFarAreWrittenWhole) {
  const std::string normal = whole_flight_file();
  ASSERT_FALSE(normal.empty());
  for (const Event& e : events) {
    const auto input = input_pipe(long_flight);
    Started run(DRAGTRACE_PATH, input.read);
    ASSERT_TRUE(run.started());
    // The first block of records is out: the run is under way.
    const fs::path file = run.dir() / "myfile.txt";
    ASSERT_TRUE(wait_for(
        [&] { return fs::exists(file) && fs::file_size(file) >= (1 << 16); }, 60s));
    ASSERT_TRUE(delivered_while_held(run.process(), e.event)) << e.name << ": " << GetLastError();
    EXPECT_EQ(run.wait(), e.status) << e.name;

    const std::string err = read_file(run.dir() / "err");
    const std::string records = read_file(file);
    const std::size_t steps = std::count(records.begin(), records.end(), '\n');
    EXPECT_GT(steps, 0u) << e.name;
    EXPECT_LT(records.size(), normal.size()) << e.name << ": not stopped";
    EXPECT_EQ(records, first_lines(normal, steps)) << e.name;
    const std::string message =
        "dragtrace: interrupted after " + std::to_string(steps) + " steps\r\n";
    EXPECT_TRUE(err.ends_with(message)) << e.name << ": " << err.substr(err.size() - 200);
    CloseHandle(input.read);
    CloseHandle(input.write);
  }
}

TEST(ConsoleEvents, AtAPromptTheProgramEndsAtOnceWithTheStatus) {
  struct Case {
    const char* program;
    const Event& event;
  };
  const Case cases[] = {
      {DRAGTRACE_PATH, events[0]}, {ARCTRACE_PATH, events[1]}, {DRAGTRACE_PATH, events[2]},
      {ARCTRACE_PATH, events[3]},  {ARCTRACE_PATH, events[4]},
  };
  for (const Case& c : cases) {
    // Three values given, the pipe kept open: the fourth prompt waits.
    const auto input = input_pipe("0 0 10\n");
    Started run(c.program, input.read);
    ASSERT_TRUE(run.started());
    testing_support::write_file(run.dir() / "myfile.txt", "an earlier run\n");
    ASSERT_TRUE(wait_for(
        [&] { return read_file(run.dir() / "out").ends_with("Shag po vremeni "); }, 60s));
    ASSERT_TRUE(deliver(run.process(), c.event.event)) << GetLastError();
    EXPECT_EQ(run.wait(), c.event.status) << c.program << ", " << c.event.name;
    EXPECT_EQ(read_file(run.dir() / "err"), "") << c.event.name;
    EXPECT_EQ(read_file(run.dir() / "myfile.txt"), "an earlier run\n") << c.event.name;
    CloseHandle(input.read);
    CloseHandle(input.write);
  }
}

// Whether the pipe that read_end reads holds more than its buffer takes:
// Wine's server keeps a waiting write's bytes there too.
bool holds_a_waiting_write(HANDLE read_end) {
  DWORD held = 0;
  DWORD buffer = 0;
  return PeekNamedPipe(read_end, nullptr, 0, nullptr, &held, nullptr) &&
         GetNamedPipeInfo(read_end, nullptr, nullptr, &buffer, nullptr) && held > buffer;
}

// A reader that has stopped reading: a pipe, or a FIFO of the Unix system
// (Wine's handle for it is another kind), held open by the test, which
// never reads it. The program writes to write.
class StalledReader {
 public:
  enum Kind { pipe, fifo };
  explicit StalledReader(Kind kind) {
    if (kind == pipe) {
      const auto ends = testing_support::pipe_for_program(testing_support::ProgramEnd::writes);
      read_ = ends.read;
      write_ = ends.write;
      return;
    }
    const fs::path path = dir_ / "fifo";
    fifo_.emplace(path);
    if (!fifo_->made()) return;
    read_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
    write_ = testing_support::inheritable_file(path, GENERIC_WRITE, OPEN_EXISTING);
  }
  ~StalledReader() {
    for (const HANDLE h : {read_, write_}) {
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
  }
  StalledReader(const StalledReader&) = delete;
  StalledReader& operator=(const StalledReader&) = delete;

  bool made() const { return read_ != INVALID_HANDLE_VALUE && write_ != INVALID_HANDLE_VALUE; }
  HANDLE write() const { return write_; }
  // Whether the reader has taken all it takes: a write to it waits.
  bool full() const { return fifo_ ? fifo_->full() : holds_a_waiting_write(read_); }

 private:
  ScratchDir dir_;
  std::optional<testing_support::UnixFifo> fifo_;
  HANDLE read_ = INVALID_HANDLE_VALUE;
  HANDLE write_ = INVALID_HANDLE_VALUE;
};

// The trace's reader has stopped reading, so the run blocks in a write of
// the trace: a stop gives the trace up after a moment, as on Linux, and
// the run ends with every record of its steps written and the file closed.
// (The message, like the trace, is not written to a reader that has
// stopped reading.) A run that never gave the trace up would never end:
// the wait for the end is a hang guard of half a minute, not a measure of
// the moment (stalled_reader_ms), which the program keeps well within the
// few seconds Windows gives a program after a close event.
TEST(ConsoleEvents, AStopGivesUpATraceWhoseReaderHasStoppedReading) {
  const std::string normal = whole_flight_file();
  ASSERT_FALSE(normal.empty());
  for (const auto kind : {StalledReader::pipe, StalledReader::fifo}) {
    for (const Event& e : {events[0], events[2]}) {
      const std::string shown = std::string(kind == StalledReader::pipe ? "pipe, " : "FIFO, ") + e.name;
      const auto input = input_pipe(long_flight);
      StalledReader trace(kind);
      if (!trace.made()) {
        if (testing_support::under_ci()) FAIL() << "no FIFO could be made and watched through Wine";
        GTEST_SKIP() << "needs Wine and python3, to make a FIFO with mkfifo and see it fill";
      }
      Started run(DRAGTRACE_PATH, input.read, trace.write());
      ASSERT_TRUE(run.started());
      ASSERT_TRUE(wait_for([&] { return trace.full(); }, 60s)) << shown << ": no write waited";
      ASSERT_TRUE(still_running(run.process())) << shown;
      ASSERT_TRUE(deliver(run.process(), e.event)) << GetLastError();
      EXPECT_EQ(run.wait(30000), e.status) << shown << " (-2: still running after 30 s)";

      const std::string records = read_file(run.dir() / "myfile.txt");
      const std::size_t steps = std::count(records.begin(), records.end(), '\n');
      EXPECT_GT(steps, 0u) << shown;
      EXPECT_LT(records.size(), normal.size()) << shown << ": not stopped";
      EXPECT_EQ(records, first_lines(normal, steps)) << shown << ": whole, the flight's first";
      CloseHandle(input.read);
      CloseHandle(input.write);
    }
  }
}

// myfile.txt is a FIFO nobody reads, full, so the run cannot finish its
// stop: the first event leaves it waiting (the file is never given up),
// the second ends it with its own status. (After a close, logoff or
// shutdown the system itself holds any further event until the handler
// returns, and ends the program after its own time limit.)
TEST(ConsoleEvents, ASecondEventWhileStoppingEndsTheProgramAtOnce) {
  struct Case {
    const Event& first;
    const Event& second;
  };
  for (const Case& c : {Case{events[0], events[2]}, Case{events[1], events[0]},
                        Case{events[1], events[3]}}) {
    const auto input = input_pipe(long_flight);
    ScratchDir dir;
    const fs::path file = dir / "myfile.txt";
    const testing_support::UnixFifo fifo(file);
    if (!fifo.made()) {
      if (testing_support::under_ci()) FAIL() << "no FIFO could be made and watched through Wine";
      GTEST_SKIP() << "needs Wine and python3, to make a FIFO with mkfifo and see it fill";
    }
    const HANDLE file_reader = CreateFileW(file.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, 0, nullptr);
    const HANDLE out = testing_support::inheritable_file(dir / "out", GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = testing_support::inheritable_file(dir / "err", GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process{};
    const bool started = testing_support::start_program(DRAGTRACE_PATH, {}, dir.path(),
                                                        {input.read, out, err}, process);
    if (started) {
      EXPECT_TRUE(wait_for([&] { return fifo.full(); }, 60s)) << "the run never waited";
      EXPECT_TRUE(delivered(process, c.first.event)) << GetLastError();
      // That the stop leaves the run waiting has no moment to wait for: it
      // is still waiting after three times the 300 ms in which a stop gives
      // up a trace's reader that has stopped reading (stalled_reader_ms).
      std::this_thread::sleep_for(1s);
      EXPECT_TRUE(still_running(process)) << c.first.name;
      EXPECT_TRUE(deliver(process, c.second.event)) << GetLastError();
      EXPECT_EQ(testing_support::wait_for_exit(process, 60000), c.second.status)
          << c.first.name << ", then " << c.second.name;
    }
    for (const HANDLE h : {input.read, input.write, out, err, file_reader}) CloseHandle(h);
    ASSERT_TRUE(started);
    ASSERT_NE(file_reader, INVALID_HANDLE_VALUE);
  }
}

// A run holds myfile.txt while it writes, here blocked mid-flight on a
// trace nobody reads: another program cannot open it for writing or rename
// it, and a second run is refused before it touches the file. (Wine keeps
// share modes between Windows programs, in its server.) A stop then ends
// the first run.
TEST(WindowsFiles, ARunHoldsItsFileWhileItWrites) {
  const auto input = input_pipe(long_flight);
  StalledReader trace(StalledReader::pipe);
  ASSERT_TRUE(trace.made());
  Started run(DRAGTRACE_PATH, input.read, trace.write());
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(wait_for([&] { return trace.full(); }, 60s)) << "no write waited";
  const fs::path file = run.dir() / "myfile.txt";
  const HANDLE other = CreateFileW(file.c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD other_error = GetLastError();
  if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  EXPECT_EQ(other, INVALID_HANDLE_VALUE) << "another program opened it for writing";
  EXPECT_EQ(other_error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(MoveFileW(file.c_str(), (run.dir() / "moved.txt").c_str())) << "renamed";
  const std::string held = read_file(file);
  const auto second =
      testing_support::run_program(DRAGTRACE_PATH, "0 0 10 0.1 45 0.1 1\n", run.dir().path());
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err,
            "dragtrace: myfile.txt is being written by another run or program; try again once it "
            "has ended, or run in another folder\r\n");
  EXPECT_EQ(read_file(file), held) << "the second run touched the file";
  ASSERT_TRUE(deliver(run.process(), CTRL_C_EVENT)) << GetLastError();
  EXPECT_EQ(run.wait(30000), 130);
  CloseHandle(input.read);
  CloseHandle(input.write);
}

}  // namespace
