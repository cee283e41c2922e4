#include "flight.h"

#include <bit>
#include <cmath>

namespace dragtrace {
namespace {

std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Of the state a pass starts from (x0, y0, xmi, ymi, Fx, Fy), what the
// pass overwrites: the previous position and the force. It keeps x0 and y0
// as the new xmi and ymi, so with these four the state after the pass
// tells whether the pass left it as it was.
struct Left {
  std::uint64_t xmi, ymi, Fx, Fy;
};

Left left_behind(const Flight& f) { return {bits(f.xmi), bits(f.ymi), bits(f.Fx), bits(f.Fy)}; }

// The state before the pass, bit for bit, so that a state that is not a
// number still counts as unchanged when it repeats. The height is compared
// first: it is what changes in any pass that moves.
bool unchanged(const Left& before, const Flight& after) {
  return bits(after.y0) == bits(after.ymi) && bits(after.x0) == bits(after.xmi) &&
         bits(after.ymi) == before.ymi && bits(after.xmi) == before.xmi &&
         bits(after.Fx) == before.Fx && bits(after.Fy) == before.Fy;
}

// Whether the pass began and ended with the height equal to the previous
// height, and left the vertical force as it was: the next pass computes its
// y1 from y0, ymi, Fy, st and m alone, so it gives the same height again,
// and the same Vy = (y1 - ymi) / (st + st), which is then +-0 (were st + st
// 0 or not a number, Vy and with it Fy would not be numbers, and the pass
// after that would have landed). Fy = m * g - n * v0 * Vy is then m * g for
// every finite n * v0, and not a number once n * v0 is not: only the
// horizontal motion, through the speed, can still change it, and only into
// a height that is not a number, which lands the flight in the next pass.
// The height is at rest for as long as that does not happen.
bool height_at_rest(const Left& before, const Flight& after) {
  return bits(after.y0) == bits(after.ymi) && bits(after.ymi) == before.ymi &&
         bits(after.Fy) == before.Fy;
}

// Takes the passes of a look ahead and writes nothing.
class Unwritten final : public FlightSink {
 public:
  void velocity(double, double, double, double) override {}
  void position(double, double, double) override {}
  void record(double, double) override {}
};

enum class Ahead { lands, never_lands, stopped };

// Whether a flight whose height is at rest lands within passes_left more
// passes. The horizontal motion no longer depends on the height, and
// nothing short of running it tells when, if ever, the speed leaves the
// range of numbers (a drag of either sign, and the rounding of each step,
// set it), so the passes are run as the flight would run them, on a copy,
// writing nothing: the answer is exact. A stop ends the look ahead.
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

}  // namespace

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

bool step(Flight& f, FlightSink& out) {
  f.t = f.st + f.t;
  const double x1 = (f.x0 + f.x0 - f.xmi) + ((f.st * f.Fx) * f.st) / f.m;
  const double y1 = (f.y0 + f.y0 - f.ymi) + ((f.st * f.Fy) * f.st) / f.m;
  f.Vy = (y1 - f.ymi) / (f.st + f.st);
  f.Vx = (x1 - f.xmi) / (f.st + f.st);
  f.v0 = std::sqrt(f.Vx * f.Vx + f.Vy * f.Vy);
  out.velocity(f.xmi, f.x0, x1, f.Vx);
  f.Fx = -f.n * f.v0 * f.Vx;
  f.Fy = f.m * g - f.n * f.v0 * f.Vy;
  f.ymi = f.y0;
  f.y0 = y1;
  f.xmi = f.x0;
  f.x0 = x1;
  out.position(f.t, x1, y1);
  out.record(x1, y1);
  return y1 >= 0;
}

launch::RunEnd fly(Flight& f, FlightSink& out, const launch::RunLimits& limits) {
  std::uint64_t first_not_finite = 0;
  // Once a look ahead has seen the flight land, it lands: no second one.
  bool lands = false;
  for (std::uint64_t steps = 1;; ++steps) {
    const Left before = left_behind(f);
    const bool aloft = step(f, out);
    // The record just written is the new current position.
    if (first_not_finite == 0 && !(std::isfinite(f.x0) && std::isfinite(f.y0))) {
      first_not_finite = steps;
    }
    if (!aloft) return {launch::Ending::landed, steps, first_not_finite};
    if (unchanged(before, f)) return {launch::Ending::stalled, steps, first_not_finite};
    if (!lands && steps < limits.passes && height_at_rest(before, f)) {
      const Ahead ahead = look_ahead(f, limits.passes - steps, limits.stop);
      if (ahead == Ahead::never_lands) return {launch::Ending::stalled, steps, first_not_finite};
      lands = ahead == Ahead::lands;
    }
    if (const auto stop = launch::stop_after(steps, out.records_lost(), limits)) {
      return {*stop, steps, first_not_finite};
    }
  }
}

}  // namespace dragtrace
