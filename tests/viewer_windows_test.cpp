// The viewer start of the Windows program, under Wine: a stand-in viewer
// started with WinExec, and a viewer path with no program.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::ScratchDir;

// Worked by hand (see the end-to-end tests): one step, below ground.
const char* const launch_input = "0 0 10 0.1 0 0.1 1\n";
const char* const launch_record = "0.900000 -0.098000 \r\n";
const char* const launch_trace = "Ri -1 0\r\nV -1 0 0.9 9.5\r\nR 0.1 0.9 -0.098\r\n";

TEST(WindowsViewer, StartedOnceAfterTheFileIsComplete) {
  ScratchDir dir;
  const auto outcome = run_program(STAND_IN_PATH, launch_input, dir.path());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, launch_trace);
  EXPECT_FALSE(fs::exists(dir / "viewer-saw.txt")) << "dragtrace waited for the viewer";
  for (int i = 0; i < 400 && !fs::exists(dir / "viewer-saw.txt"); ++i) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(read_file(dir / "viewer-saw.txt"), "arguments 0\r\n");
  EXPECT_EQ(read_file(dir / "viewer-starts.txt"), "start\r\n");
  EXPECT_EQ(read_file(dir / "viewer-file-at-start.txt"), launch_record);
}

TEST(WindowsViewer, AMissingViewerIsReportedWithItsCode) {
  ScratchDir dir;
  const auto outcome = run_program(MISSING_PATH, launch_input, dir.path());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, std::string(launch_trace) +
                             "dragtrace: could not start the viewer C:\\nonexistent\\viewer.exe: "
                             "error code 2\r\n");
  EXPECT_EQ(read_file(dir / "myfile.txt"), launch_record);
}

}  // namespace
