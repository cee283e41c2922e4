// The viewer start of the Windows program, under Wine: a stand-in viewer
// started with WinExec, from the path given or from where Maxima's
// installers put it, and a viewer found nowhere.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "run_program.h"
#include "viewer_launch.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::ScratchDir;

using testing_support::wait_for;
const char* const launch_input = testing_support::viewer_launch_input;
const std::string launch_record = testing_support::viewer_launch_record("\r\n");
const std::string launch_trace = testing_support::viewer_launch_trace("\r\n");

// Stand-in viewers installed as Maxima's installers put xmaxima.exe, in
// the test's own Wine prefix, and removed again; and folders named like
// Maxima's that hold no program.
class InstalledMaxima {
 public:
  explicit InstalledMaxima(std::initializer_list<std::string> folders,
                           std::initializer_list<std::string> empty_folders = {}) {
    for (const std::string& folder : folders) {
      folders_.emplace_back(folder);
      fs::create_directories(folders_.back() / "bin");
      fs::copy_file(STAND_IN_VIEWER, folders_.back() / "bin" / "xmaxima.exe",
                    fs::copy_options::overwrite_existing);
    }
    for (const std::string& folder : empty_folders) {
      folders_.emplace_back(folder);
      fs::create_directories(folders_.back());
    }
  }
  // A viewer that is still ending keeps its folder a moment longer.
  ~InstalledMaxima() {
    for (const fs::path& folder : folders_) {
      wait_for([&] {
        std::error_code error;
        fs::remove_all(folder, error);
        return !error;
      }, 20s);
    }
  }
  InstalledMaxima(const InstalledMaxima&) = delete;
  InstalledMaxima& operator=(const InstalledMaxima&) = delete;

 private:
  std::vector<fs::path> folders_;
};

// The path of the viewer that a run in dir started.
std::string viewer_started(const ScratchDir& dir) {
  if (!wait_for([&] { return fs::exists(dir / "viewer-saw.txt"); }, 20s)) return "none";
  return read_file(dir / "viewer-path.txt");
}

TEST(WindowsViewer, StartedOnceAfterTheFileIsComplete) {
  ScratchDir dir;
  testing_support::write_file(dir / "viewer-gate", "");  // the viewer waits there
  const auto outcome = run_program(STAND_IN_PATH, launch_input, dir.path());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, launch_trace);
  EXPECT_FALSE(fs::exists(dir / "viewer-saw.txt")) << "dragtrace waited for the viewer";
  fs::remove(dir / "viewer-gate");
  wait_for([&] { return fs::exists(dir / "viewer-saw.txt"); }, 20s);
  EXPECT_EQ(read_file(dir / "viewer-saw.txt"), "arguments 0\r\n");
  EXPECT_EQ(read_file(dir / "viewer-starts.txt"), "start\r\n");
  EXPECT_EQ(read_file(dir / "viewer-file-at-start.txt"), launch_record);
}

// 5.10.1 is the newer, though "5.9.0" comes later in string order.
TEST(WindowsViewer, TheNewestInstalledMaximaWhereTheGivenPathHasNone) {
  const InstalledMaxima installed{"C:\\maxima-5.9.0", "C:\\maxima-5.10.1"};
  ScratchDir dir;
  const auto outcome = run_program(MISSING_PATH, launch_input, dir.path());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, launch_trace);
  EXPECT_EQ(viewer_started(dir), "C:\\maxima-5.10.1\\bin\\xmaxima.exe");

  ScratchDir given;
  EXPECT_EQ(run_program(STAND_IN_PATH, launch_input, given.path()).status, 0);
  EXPECT_EQ(fs::path(viewer_started(given)).filename(), "stand_in_viewer.exe")
      << "the path given comes first";
}

// The folders of the newest Maxima and of folders named like one that are
// not (no version, numbers too long for 64 bits, or no program), found
// without a fault: the newest real version starts.
TEST(WindowsViewer, FoldersNamedLikeMaximaButNotAVersionArePassedOver) {
  const InstalledMaxima installed{{"C:\\maxima-5.47.0", "C:\\maxima-5.9.0", "C:\\maxima-",
                                   "C:\\maxima-x.y", "C:\\maxima-5..1", "C:\\maxima-6..1",
                                   "C:\\maxima-6.x", "C:\\maxima-.6",
                                   "C:\\maxima-18446744073709551616",
                                   "C:\\maxima-6.123456789012345678901234567890"},
                                  {"C:\\maxima-20240115123456", "C:\\maxima-4294967296"}};
  ScratchDir dir;
  const auto outcome = run_program(MISSING_PATH, launch_input, dir.path());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, launch_trace);
  EXPECT_EQ(viewer_started(dir), "C:\\maxima-5.47.0\\bin\\xmaxima.exe");
}

// A variable of this process's environment, as the programs it starts
// inherit it (the C runtime's getenv keeps a copy of its own).
std::optional<std::string> variable(const char* name) {
  char value[32768];
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  if (length == 0 || length >= sizeof value) return std::nullopt;
  return std::string(value, length);
}

// A variable set for the programs this process starts, and put back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name), old_(variable(name)) {
    SetEnvironmentVariableA(name, value.c_str());
  }
  ~ScopedVariable() { SetEnvironmentVariableA(name_, old_ ? old_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The places as the environment names them: the system drive, then the
// 64-bit Program Files folder (what a 32-bit program on 64-bit Windows
// finds nowhere else), the program's own and the 32-bit one, each once.
std::string places_looked() {
  std::string places = variable("SystemDrive").value_or("C:") + "\\maxima-<version>\\bin";
  std::vector<std::string> seen;
  for (const char* name : {"ProgramW6432", "ProgramFiles", "ProgramFiles(x86)"}) {
    const auto folder = variable(name);
    if (!folder || std::find(seen.begin(), seen.end(), *folder) != seen.end()) continue;
    seen.push_back(*folder);
    places += ", " + *folder + "\\Maxima-<version>\\bin, " + *folder +
              "\\Maxima-sbcl-<version>\\bin";
  }
  return places;
}

std::string not_found_message() {
  return "dragtrace: could not start the viewer C:\\nonexistent\\viewer.exe: not there, and no "
         "xmaxima.exe in " +
         places_looked() + "\r\n";
}

// A 64-bit Program Files folder of its own, as the 32-bit program on 64-bit
// Windows sees it: named by the environment alone (no known-folder id
// gives it to a 32-bit program). Wine sets SystemDrive itself for each
// program it starts, so the system drive stays C: here.
TEST(WindowsViewer, The64BitProgramFilesFolderAsTheEnvironmentNamesIt) {
  const std::string programs_64 = "C:\\dragtrace-test-program-files";
  const InstalledMaxima installed{{programs_64 + "\\Maxima-5.47.0"}, {programs_64}};
  const ScopedVariable programs("ProgramW6432", programs_64);
  ScratchDir dir;
  const auto outcome = run_program(MISSING_PATH, launch_input, dir.path());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, launch_trace);
  EXPECT_EQ(viewer_started(dir), programs_64 + "\\Maxima-5.47.0\\bin\\xmaxima.exe");

  const ScopedVariable empty("ProgramW6432", programs_64 + "\\empty");
  ScratchDir nowhere;
  const auto not_found = run_program(MISSING_PATH, launch_input, nowhere.path());
  EXPECT_EQ(not_found.status, 0);
  EXPECT_EQ(not_found.err, launch_trace + not_found_message());
  EXPECT_NE(not_found.err.find("\\maxima-<version>\\bin, " + programs_64 +
                               "\\empty\\Maxima-<version>\\bin, "),
            std::string::npos);
}

TEST(WindowsViewer, FoundNowhereTheMessageNamesThePlacesLooked) {
  ScratchDir dir;
  const auto outcome = run_program(MISSING_PATH, launch_input, dir.path());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, launch_trace + not_found_message());
  EXPECT_EQ(read_file(dir / "myfile.txt"), launch_record);
}

}  // namespace
