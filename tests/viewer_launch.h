// The launch the viewer tests run, worked by hand (see the end-to-end
// tests): one step, below ground; and waiting for what the viewer leaves.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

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

}  // namespace testing_support
