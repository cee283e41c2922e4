// The angle's sine and cosine as the programs compute them, for the
// reference test (tests/angle_reference_test.py): one double a line on
// standard input, as the 16 hex digits of its bits; out go the bits of
// alf1, sin and cos. "degrees" takes alf and derives the launch velocity at
// v0 = 1, as the programs do; "radians" takes alf1 itself, and then a
// second argument may set the first attempt's precision in words.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launch_values/angle.h"
#include "launch_values/launch_values.h"

namespace {

std::uint64_t bits_of(double d) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if ((mode != "degrees" && mode != "radians") || argc > (mode == "radians" ? 3 : 2)) {
    std::fprintf(stderr, "usage: angle_bits degrees | angle_bits radians [words]\n");
    return 2;
  }
  const int words = argc > 2 ? std::atoi(argv[2]) : launch::first_words;
  char line[64];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    const std::uint64_t bits = std::strtoull(line, nullptr, 16);
    double angle = 0;
    std::memcpy(&angle, &bits, sizeof angle);
    double alf1 = angle;
    launch::SinCos result{};
    if (mode == "degrees") {
      const launch::Velocity v = launch::derive_velocity(angle, 1);
      alf1 = v.alf1;
      result = {v.Vy, v.Vx};
    } else {
      result = launch::sin_cos(alf1, words);
    }
    std::printf("%016" PRIx64 " %016" PRIx64 " %016" PRIx64 "\n", bits_of(alf1),
                bits_of(result.sin), bits_of(result.cos));
  }
  if (std::ferror(stdin) || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::perror("angle_bits");
    return 1;
  }
  return 0;
}
