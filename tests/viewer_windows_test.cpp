// The viewer start of the Windows program, under Wine: a stand-in viewer
// started with WinExec, from the path given or from where Maxima's
// installers put it, and a viewer found nowhere.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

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
// the test's own Wine prefix, and removed again.
class InstalledMaxima {
 public:
  explicit InstalledMaxima(std::initializer_list<const char*> folders) {
    for (const char* folder : folders) {
      folders_.emplace_back(folder);
      fs::create_directories(folders_.back() / "bin");
      fs::copy_file(STAND_IN_VIEWER, folders_.back() / "bin" / "xmaxima.exe");
    }
  }
  ~InstalledMaxima() {
    for (const fs::path& folder : folders_) fs::remove_all(folder);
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
  const auto outcome = run_program(STAND_IN_PATH, launch_input, dir.path());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, launch_trace);
  EXPECT_FALSE(fs::exists(dir / "viewer-saw.txt")) << "dragtrace waited for the viewer";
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

// The Program Files folders as the environment names them (for a 32-bit
// program under 64-bit Windows both are the 32-bit one).
std::string places_looked() {
  std::string places = "C:\\maxima-<version>\\bin";
  std::string seen;
  for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)"}) {
    const char* folder = std::getenv(variable);
    if (folder == nullptr || seen == folder) continue;
    seen = folder;
    places += std::string(", ") + folder + "\\Maxima-<version>\\bin, " + folder +
              "\\Maxima-sbcl-<version>\\bin";
  }
  return places;
}

TEST(WindowsViewer, FoundNowhereTheMessageNamesThePlacesLooked) {
  ScratchDir dir;
  const auto outcome = run_program(MISSING_PATH, launch_input, dir.path());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, launch_trace +
                             "dragtrace: could not start the viewer C:\\nonexistent\\viewer.exe: "
                             "not there, and no xmaxima.exe in " +
                             places_looked() + "\r\n");
  EXPECT_EQ(read_file(dir / "myfile.txt"), launch_record);
}

}  // namespace
