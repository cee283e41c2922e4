// The launch the viewer tests run, worked by hand (see the end-to-end
// tests): one step, below ground; and waiting for what the viewer leaves.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#ifndef _WIN32
#include "process_state.h"
#endif

namespace testing_support {

inline const char* const viewer_launch_input = "0 0 10 0.1 0 0.1 1\n";

// The record and the trace of that launch, with the given line end.
inline std::string viewer_launch_record(const std::string& eol) {
  return "0.900000 -0.098000 " + eol;
}
inline std::string viewer_launch_trace(const std::string& eol) {
  return "Ri -1 0" + eol + "V -1 0 0.9 9.5" + eol + "R 0.1 0.9 -0.098" + eol;
}

// Polls done until it holds or the limit has passed.
inline bool wait_for(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

#ifndef _WIN32
// A mark for the environment of a run in dir. The viewer that the run
// starts inherits it, so the test sees that viewer whether or not it has
// left its note yet.
inline std::string run_mark(const std::filesystem::path& dir) {
  return "DRAGTRACE_TEST_RUN=" + dir.string();
}

// Whether the run marked with run_mark(dir) started a viewer: one still
// running a minute on, or one that has ended, having left its note in dir
// (the stand-in does so first thing). The minute is a hang guard: no
// viewer at all is seen at once.
inline bool started_a_viewer(const std::filesystem::path& dir) {
  const std::string mark = run_mark(dir);
  return !wait_for([&] { return processes_marked(mark).empty(); }, std::chrono::seconds(60)) ||
         std::filesystem::exists(dir / "viewer-starts.txt");
}
#endif

}  // namespace testing_support
