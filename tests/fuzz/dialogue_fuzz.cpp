// libFuzzer target for the launch dialogue: any bytes typed at the prompts.
// A complete answer holds seven finite values; an incomplete one a short
// message of printable ASCII. Crashes, hangs, leaks and undefined
// behaviour are the sanitizers' to find.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "dialogue/dialogue.h"

namespace {

// Where the derived velocity is stored, so that it must be computed; a
// volatile that no code reads is still written.
volatile double velocity_sink;

bool printable(const std::string& text) {
  for (char c : text) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::FILE* console = std::fopen("/dev/null", "w");
  static launch::Output out("dialogue_fuzz");
  launch::InputBytes in{std::string_view(reinterpret_cast<const char*>(data), size)};
  const launch::LaunchAnswer answer = launch::ask_launch(in, out, console, launch::Drag::asked);
  if (answer.complete) {
    const launch::Launch& v = answer.values;
    for (double value : {v.x0, v.y0, v.v0, v.st, v.alf, v.n, v.m}) {
      if (!std::isfinite(value)) std::abort();
    }
    // The velocity may be anything, even not a number (an angle of 1e308
    // degrees has no cosine): only that it is computed matters here.
    const launch::Velocity velocity = launch::derive_velocity(v.alf, v.v0);
    velocity_sink = velocity.Vx + velocity.Vy;
  } else if (answer.problem.empty() || answer.problem.size() > 300 ||
             !printable(answer.problem)) {
    std::abort();
  }
  return 0;
}
