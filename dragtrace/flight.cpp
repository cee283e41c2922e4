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
  for (std::uint64_t steps = 1;; ++steps) {
    const Left before = left_behind(f);
    const bool aloft = step(f, out);
    // The record just written is the new current position.
    if (first_not_finite == 0 && !(std::isfinite(f.x0) && std::isfinite(f.y0))) {
      first_not_finite = steps;
    }
    if (!aloft) return {launch::Ending::landed, steps, first_not_finite};
    if (unchanged(before, f)) return {launch::Ending::stalled, steps, first_not_finite};
    if (const auto stop = launch::stop_after(steps, out.records_lost(), limits)) {
      return {*stop, steps, first_not_finite};
    }
  }
}

}  // namespace dragtrace
