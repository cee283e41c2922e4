// The viewer start of the Windows program, under Wine: a stand-in viewer
// started with WinExec, and a viewer path with no program.
#include <gtest/gtest.h>

#include <chrono>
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

TEST(WindowsViewer, AMissingViewerIsReportedWithItsCode) {
  ScratchDir dir;
  const auto outcome = run_program(MISSING_PATH, launch_input, dir.path());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, launch_trace +
                             "dragtrace: could not start the viewer C:\\nonexistent\\viewer.exe: "
                             "error code 2 (file not found)\r\n");
  EXPECT_EQ(read_file(dir / "myfile.txt"), launch_record);
}

}  // namespace
