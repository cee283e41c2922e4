// dragtrace --no-viewer: the run as always, but no viewer started and no
// word about one. The run options (--no-viewer and --summary for dragtrace,
// --summary for arctrace) go in any order, each once; anything else beside
// them, and --no-viewer to arctrace, is an argument like any other and
// refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"
#include "viewer_launch.h"
#ifdef _WIN32
#include "windows_process.h"
#endif

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::RunOptions;
using testing_support::ScratchDir;

#ifdef _WIN32
const std::string eol = "\r\n";
#else
const std::string eol = "\n";
#endif

// The report of the launch of viewer_launch.h, worked by hand: Vx = 10,
// Vy = 0, g, Fx = -0.1 * 10 * 10, Fy = -9.8 * 1, the time step, t = 0.
const std::string launch_out = "Koordinata X0 Koordinata Y0 Velocity V0 Shag po vremeni ugol "
                               "Dissipationmassa10" + eol + "0" + eol + "-9.8" + eol +
                               "Sily x: -10" + eol + "-9.8" + eol + "Vremia : 0.1" + eol + "0";

RunOptions no_viewer(std::vector<std::string> environment) {
  RunOptions options;
  options.arguments = {"--no-viewer"};
  options.environment = std::move(environment);
  return options;
}

TEST(NoViewer, TheRunAsAlwaysWithNoViewerAndNoWordOfIt) {
  struct Case {
    const char* dragtrace;
    std::vector<std::string> environment;
    const char* what;
  };
  // Each of these would otherwise start the viewer or say why not.
  const std::vector<Case> cases = {
      {STAND_IN_PATH, {testing_support::answering_display()}, "a viewer at hand"},
      {MISSING_PATH, {testing_support::answering_display()}, "no viewer at its path"},
#ifndef _WIN32
      {STAND_IN_PATH, {}, "no display"},
#endif
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    RunOptions options = no_viewer(c.environment);
#ifdef _WIN32
    const long started_before = testing_support::processes_started();
#else
    options.environment.push_back(testing_support::run_mark(dir.path()));
#endif
    const auto outcome =
        run_program(c.dragtrace, testing_support::viewer_launch_input, dir.path(), options);
    EXPECT_EQ(outcome.status, 0) << c.what;
    EXPECT_EQ(outcome.out, launch_out) << c.what;
    EXPECT_EQ(outcome.err, testing_support::viewer_launch_trace(eol)) << c.what;
    EXPECT_EQ(read_file(dir / "myfile.txt"), testing_support::viewer_launch_record(eol))
        << c.what;
#ifdef _WIN32
    // dragtrace alone: a viewer it started counts from its start on, before
    // dragtrace ended, whether or not it has left its note yet.
    EXPECT_EQ(testing_support::processes_started() - started_before, 1) << c.what;
    EXPECT_FALSE(fs::exists(dir / "viewer-starts.txt")) << c.what;
#else
    EXPECT_FALSE(testing_support::started_a_viewer(dir.path())) << c.what;
#endif
  }
}

TEST(NoViewer, RefusedBesideAnythingButTheRunOptions) {
  struct Case {
    const char* program;
    std::vector<std::string> arguments;
    std::string named;
  };
  const Case cases[] = {
      {STAND_IN_PATH, {"--no-viewer", "0"}, "0"},
      {STAND_IN_PATH, {"--no-viewer", "--no-viewer"}, "--no-viewer"},
      {STAND_IN_PATH, {"--help", "--no-viewer"}, "--no-viewer"},
      {STAND_IN_PATH, {"--no-viewers"}, "--no-viewers"},
      {ARCTRACE_PATH, {"--no-viewer"}, "--no-viewer"},
      {STAND_IN_PATH, {"--summary", "--summary"}, "--summary"},
      {STAND_IN_PATH, {"--no-viewer", "--summary", "--no-viewer"}, "--no-viewer"},
      {STAND_IN_PATH, {"--summary", "0"}, "0"},
      {ARCTRACE_PATH, {"--summary", "--no-viewer"}, "--no-viewer"},
      {ARCTRACE_PATH, {"--summary", "--summary"}, "--summary"},
  };
  for (const Case& c : cases) {
    const std::string name = c.program == std::string(ARCTRACE_PATH) ? "arctrace" : "dragtrace";
    ScratchDir dir;
    testing_support::write_file(dir / "myfile.txt", "old plot");
    RunOptions options;
    options.arguments = c.arguments;
    options.environment = {testing_support::answering_display()};
    const auto outcome = run_program(c.program, "0 0 10 0.1 0 0.1 1\n", dir.path(), options);
    EXPECT_EQ(outcome.status, 2) << name << " " << c.named;
    EXPECT_EQ(outcome.out, "") << c.named;
    EXPECT_EQ(outcome.err, name + ": unexpected argument \"" + c.named +
                               "\"; it asks for its values at the prompts (see --help)" + eol);
    EXPECT_EQ(read_file(dir / "myfile.txt"), "old plot") << c.named;
  }
}

}  // namespace
