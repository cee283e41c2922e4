// The drag flight: gravity plus a drag proportional to speed times velocity,
// stepped with the position form of central differences (Stormer).
#pragma once

#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>

#include "launch_values/launch_values.h"
#include "run_end/run_end.h"

namespace dragtrace {

inline constexpr double g = -launch::gravity;  // m/s^2, downward

// x0, y0 and v0 are the current position and speed, not the launch's:
// named as in the program's formulas.
struct Flight {
  double x0, y0;    // current position
  double xmi, ymi;  // previous position
  double Vx, Vy;    // velocity
  double v0;        // speed
  double Fx, Fy;    // force for the next pass
  double t;         // time of the next position
  double st, n, m;  // time step, dissipation, mass
};

// What a pass hands on to the channels, in the order it is written. A
// sink is a type, not an interface: the step is compiled for the sink it
// writes to, so that its lines are put together where the pass computes
// them, with no call in between.
//   velocity(xmi, x0, x1, Vx): "V ": previous, current and next horizontal
//     position, new Vx;
//   position(t, x1, y1): "R ": time and next position;
//   record(x1, y1): the trajectory record;
//   records_lost(): whether a record could not be kept: the run stops,
//     since the ones after it would be lost as well.
template <typename Sink>
concept FlightSink = requires(Sink& out, const Sink& sink, double value) {
  out.velocity(value, value, value, value);
  out.position(value, value, value);
  out.record(value, value);
  { sink.records_lost() } -> std::convertible_to<bool>;
};

// The state before the first pass: launch values, initial force, and the
// first-order back-step to the previous position.
Flight start_flight(const launch::Launch& launch, const launch::Velocity& velocity);

// One pass. Returns true while the new height is not below zero (false for
// a negative height and for one that is not a number).
//
// Every formula is evaluated exactly as written, in plain IEEE double: the
// order of the operations is part of the output, since the last bits of
// each double change the printed digits and the records people compare.
// So the time is `f.st + f.t`, added up pass by pass (never the pass count
// times st); `(f.x0 + f.x0 - f.xmi)` is summed left to right (not as
// `f.x0 + (f.x0 - f.xmi)`); and nothing may be contracted into a fused
// multiply-add (-ffp-contract=off in every build) or reassociated (no
// -ffast-math).
//
// The position form of central differences is of second order, but as
// started here the method is of first order in the time step: the first
// previous position is a first-order back-step (x0 - st * Vx, without the
// st^2 * a / 2 term; start_flight), and the drag of each pass uses the
// velocity estimated in the pass before. Halving the time step halves the
// error.
template <FlightSink Sink>
bool step(Flight& f, Sink& out);

// Steps until the projectile is below ground, or until a pass leaves the
// state the next pass starts from exactly as it was (the time step is then
// too small to move it, and the flight would never end), or its height so
// (moving sideways, the flight can then land only if its speed leaves the
// range of numbers: looked ahead, and stopped if it does not within the
// limit), or until the limits or a lost record stop it; each pass is
// finished before they are looked at. Notes the first record that is not
// finite.
template <FlightSink Sink>
launch::RunEnd fly(Flight& f, Sink& out, launch::RunLimits limits);

// ---- The passes, compiled for each sink ----

namespace detail {

inline std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Of the state a pass starts from (x0, y0, xmi, ymi, Fx, Fy), what the
// pass overwrites: the previous position and the force. It keeps x0 and y0
// as the new xmi and ymi, so with these four the state after the pass
// tells whether the pass left it as it was.
struct Left {
  std::uint64_t xmi, ymi, Fx, Fy;
};

inline Left left_behind(const Flight& f) {
  return {bits(f.xmi), bits(f.ymi), bits(f.Fx), bits(f.Fy)};
}

// The state before the pass, bit for bit, so that a state that is not a
// number still counts as unchanged when it repeats. The height is compared
// first: it is what changes in any pass that moves.
inline bool unchanged(const Left& before, const Flight& after) {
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
inline bool height_at_rest(const Left& before, const Flight& after) {
  return bits(after.y0) == bits(after.ymi) && bits(after.ymi) == before.ymi &&
         bits(after.Fy) == before.Fy;
}

enum class Ahead { lands, never_lands, stopped };

// Whether a flight whose height is at rest lands within passes_left more
// passes, told by running them on a copy, writing nothing (flight.cpp).
Ahead look_ahead(Flight f, std::uint64_t passes_left, const launch::StopFlag& stop);

}  // namespace detail

template <FlightSink Sink>
bool step(Flight& f, Sink& out) {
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

// Hot, and not inlined (run_end.h says why).
template <FlightSink Sink>
[[gnu::hot, gnu::noinline]] launch::RunEnd fly(Flight& f, Sink& out,
                                               launch::RunLimits limits) {
  std::uint64_t first_not_finite = 0;
  // Once a look ahead has seen the flight land, it lands: no second one.
  bool lands = false;
  for (std::uint64_t steps = 1;; ++steps) {
    const detail::Left before = detail::left_behind(f);
    const bool aloft = step(f, out);
    // The record just written is the new current position.
    if (first_not_finite == 0 && !launch::all_finite(f.x0, f.y0)) {
      first_not_finite = steps;
    }
    if (!aloft) return {launch::Ending::landed, steps, first_not_finite};
    if (detail::unchanged(before, f)) return {launch::Ending::stalled, steps, first_not_finite};
    if (!lands && steps < limits.passes && detail::height_at_rest(before, f)) {
      const detail::Ahead ahead = detail::look_ahead(f, limits.passes - steps, limits.stop);
      if (ahead == detail::Ahead::never_lands) {
        return {launch::Ending::stalled, steps, first_not_finite};
      }
      lands = ahead == detail::Ahead::lands;
    }
    if (!launch::goes_on(steps, out.records_lost(), limits)) {
      return {launch::why_stopped(out.records_lost(), limits), steps, first_not_finite};
    }
  }
}

}  // namespace dragtrace
