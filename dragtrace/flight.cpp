#include "flight.h"

namespace dragtrace {
namespace {

// Takes the passes of a look ahead and writes nothing.
class Unwritten {
 public:
  void velocity(double, double, double, double) {}
  void position(double, double, double) {}
  void record(double, double) {}
  bool records_lost() const { return false; }
};

}  // namespace

namespace detail {

// The horizontal motion no longer depends on the height, and nothing short
// of running it tells when, if ever, the speed leaves the range of numbers
// (a drag of either sign, and the rounding of each step, set it), so the
// passes are run as the flight would run them, on a copy, writing nothing:
// the answer is exact. A stop ends the look ahead.
Ahead look_ahead(Flight f, std::uint64_t passes_left, const launch::StopFlag& stop) {
  Unwritten nowhere;
  for (; passes_left > 0; --passes_left) {
    const Left before = left_behind(f);
    if (!step(f, nowhere)) return Ahead::lands;
    if (unchanged(before, f)) return Ahead::never_lands;
    if (stop != 0) return Ahead::stopped;
  }
  return Ahead::never_lands;
}

}  // namespace detail

Flight start_flight(const launch::Launch& launch, const launch::Velocity& velocity) {
  Flight f{};
  f.x0 = launch.x0;
  f.y0 = launch.y0;
  f.Vx = velocity.Vx;
  f.Vy = velocity.Vy;
  f.v0 = launch.v0;
  f.st = launch.st;
  f.n = launch.n;
  f.m = launch.m;
  f.t = 0;
  f.Fx = (-f.n * f.v0) * f.Vx;
  f.Fy = f.m * g - (f.n * f.v0) * f.Vy;
  f.ymi = f.y0 - f.st * f.Vy;
  f.xmi = f.x0 - f.st * f.Vx;
  return f;
}

}  // namespace dragtrace
