// The Windows programs on a disk that fills in the middle of a write: a
// tmpfs of a few hundred kilobytes, mounted through Wine by the Unix
// system's mount (as root). The file keeps whole CR LF lines only, the
// message counts them, and its reason is the full disk. A myfile.txt
// that another run writes. And standard output through a pipe whose reader
// has gone.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "run_program.h"
#include "windows_process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::ScratchDir;

// A folder on a tmpfs of its own while the test runs.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& where) : where_(testing_support::unix_path(where)) {
    fs::create_directory(where);
    mounted_ = !where_.empty() &&
               testing_support::run_unix_command("mount -t tmpfs -o size=200k tmpfs '" + where_ +
                                                 "' 2>/dev/null") == 0;
  }
  ~SmallDisk() {
    if (mounted_) testing_support::run_unix_command("umount '" + where_ + "'");
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string where_;
  bool mounted_ = false;
};

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

// Both programs, on an empty disk and on one that already holds 100001
// bytes, so that the disk fills at another place in a line. The launches
// would write about 900 kB each.
TEST(WindowsFiles, ADiskThatFillsKeepsWholeLinesAndTheMessageCountsThem) {
  struct Case {
    const char* program;
    const char* name;
    const char* input;
    std::size_t filled;
  };
  const Case cases[] = {
      {DRAGTRACE_PATH, "dragtrace", "0 0 30 0.0001 45 0 1\n", 0},
      {DRAGTRACE_PATH, "dragtrace", "0 0 30 0.0001 45 0 1\n", 100001},
      {ARCTRACE_PATH, "arctrace", "0 0 100 0.001 45\n", 0},
      {ARCTRACE_PATH, "arctrace", "0 0 100 0.001 45\n", 100001},
  };
  for (const Case& c : cases) {
    const std::string shown = std::string(c.name) + ", " + std::to_string(c.filled) + " bytes filled";
    ScratchDir whole_run;
    ASSERT_EQ(testing_support::run_program(c.program, c.input, whole_run.path()).status, 0);
    const std::string whole = read_file(whole_run / "myfile.txt");

    ScratchDir scratch;
    SmallDisk small(scratch / "small");
    if (!small.mounted()) {
      if (testing_support::under_ci()) FAIL() << "no tmpfs could be mounted through Wine";
      GTEST_SKIP() << "needs Wine and root, to mount a small tmpfs";
    }
    testing_support::write_file(scratch / "small" / "filler", std::string(c.filled, 'x'));
    const auto outcome = testing_support::run_program(c.program, c.input, scratch / "small");
    const std::string file = read_file(scratch / "small" / "myfile.txt");

    EXPECT_EQ(outcome.status, 1) << shown;
    ASSERT_GT(file.size(), 1000u) << shown;
    EXPECT_TRUE(file.ends_with("\r\n")) << shown << ": a torn last line";
    const std::size_t lines = count(file, "\r\n");
    EXPECT_EQ(count(file, "\n"), lines) << shown << ": a line end that is not CR LF";
    EXPECT_LT(file.size(), whole.size()) << shown;
    EXPECT_EQ(whole.compare(0, file.size(), file), 0) << shown << ": the flight's first lines";
    const std::string message = std::string(c.name) + ": cannot write myfile.txt: " +
                                std::strerror(ENOSPC) + "; it holds the first " +
                                std::to_string(lines) + " records\r\n";
    EXPECT_TRUE(outcome.err.ends_with(message))
        << shown << ": " << outcome.err.substr(outcome.err.size() > 300 ? outcome.err.size() - 300 : 0);
  }
}

// Each program with a short launch of its own.
struct ShortRun {
  const char* program;
  const char* name;
  const char* input;
};
const ShortRun short_runs[] = {{DRAGTRACE_PATH, "dragtrace", "0 0 10 0.1 45 0.1 1\n"},
                               {ARCTRACE_PATH, "arctrace", "0 0 10 0.5 45\n"}};

// A run holds myfile.txt shared for reading only; a second one, of either
// program, is refused before it touches the file. The test holds it as a
// run does. (Wine keeps share modes between Windows programs, in its
// server; Unix programs are not bound by them.)
TEST(WindowsFiles, AFileAnotherRunWritesIsRefused) {
  for (const ShortRun& c : short_runs) {
    ScratchDir dir;
    testing_support::write_file(dir / "myfile.txt", "old\r\n");
    const HANDLE held = CreateFileW((dir / "myfile.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto outcome = testing_support::run_program(c.program, c.input, dir.path());
    // Read while held: shared for reading.
    const std::string file = read_file(dir / "myfile.txt");
    CloseHandle(held);
    EXPECT_EQ(outcome.status, 1) << c.name;
    EXPECT_EQ(outcome.err, std::string(c.name) +
                               ": myfile.txt is being written by another run or program; try "
                               "again once it has ended, or run in another folder\r\n");
    EXPECT_EQ(file, "old\r\n") << c.name;
  }
}

// The run goes on to its end, the file whole, and the message gives the
// system's reason, as on Linux: the C runtime's own says "Invalid
// argument".
TEST(WindowsFiles, AStandardOutputWhoseReaderHasGoneIsToldWithItsReason) {
  for (const ShortRun& c : short_runs) {
    ScratchDir whole_run;
    ASSERT_EQ(testing_support::run_program(c.program, c.input, whole_run.path()).status, 0);
    ScratchDir dir, capture;
    testing_support::write_file(capture / "in", c.input);
    using testing_support::inheritable_file;
    const HANDLE in = inheritable_file(capture / "in", GENERIC_READ, OPEN_EXISTING);
    const HANDLE err = inheritable_file(capture / "err", GENERIC_WRITE, CREATE_ALWAYS);
    const auto out = testing_support::pipe_for_program(testing_support::ProgramEnd::writes);
    CloseHandle(out.read);
    PROCESS_INFORMATION process{};
    const bool started =
        testing_support::start_program(c.program, {}, dir.path(), {in, out.write, err}, process);
    const int status = started ? testing_support::wait_for_exit(process, 60000) : -1;
    CloseHandle(in);
    CloseHandle(err);
    CloseHandle(out.write);
    ASSERT_TRUE(started) << c.name;
    EXPECT_EQ(status, 1) << c.name;
    EXPECT_EQ(read_file(dir / "myfile.txt"), read_file(whole_run / "myfile.txt")) << c.name;
    const std::string said = read_file(capture / "err");
    const std::string message = std::string(c.name) + ": cannot write to standard output: " +
                                std::strerror(EPIPE) + "\r\n";
    EXPECT_TRUE(said.ends_with(message))
        << c.name << ": " << said.substr(said.size() > 200 ? said.size() - 200 : 0);
  }
}

}  // namespace
