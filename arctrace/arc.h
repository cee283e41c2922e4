// The drag-free flight from the closed-form equations, tabulated at fixed
// time intervals from time 1 on.
#pragma once

#include <concepts>
#include <cstdint>

#include "launch_values/launch_values.h"
#include "run_end/run_end.h"

namespace arctrace {

// The height formula's gravity, m/s^2, subtracted where it is used; the
// exact landing takes the same.
using launch::gravity;

struct Arc {
  double x0, y0;  // start position
  double vx, vy;  // launch velocity
  double t;       // time of the next point
  double st;      // time step
};

// Where the points go. A sink is a type, not an interface: the tabulation
// is compiled for the sink it writes to, so that each record is put
// together where its point is computed, with no call in between.
//   record(x, t_next, t, y): one point: its position, the advanced time,
//     and its own time;
//   records_lost(): whether a record could not be kept: the run stops,
//     since the ones after it would be lost as well.
template <typename Sink>
concept ArcSink = requires(Sink& out, const Sink& sink, double value) {
  out.record(value, value, value, value);
  { sink.records_lost() } -> std::convertible_to<bool>;
};

Arc start_arc(const launch::Launch& launch, const launch::Velocity& velocity);

// Each point is x = vx * t + x0 and y = (vy * t + y0) - ((t * gravity) *
// t) * 0.5, then the time advances as t = st + t: evaluated exactly as written,
// in plain IEEE double, since the order of the operations sets the last
// bits and so the printed digits (no fused multiply-adds, -ffp-contract=off;
// no -ffast-math). The closed form is exact at each point; only the time
// gathers the rounding of repeated addition.
//
// Points until the height is below zero (or not a number), or until the
// time step no longer advances the time, which would never end, or, after
// the first, where the closed form tells from the start that no height
// within the limit can be below zero, or until
// the limits or a lost record stop it; each point is finished before they
// are looked at. Notes the first record that is not finite.
template <ArcSink Sink>
launch::RunEnd tabulate(Arc& a, Sink& out, launch::RunLimits limits);

// The closed form's landing, not the records': T the positive root of
// y0 + vy T - gravity T^2 / 2 = 0, x = x0 + vx T, and the top y0 +
// vy^2 / (2 gravity) if vy > 0, else y0. A launch below ground that never
// rises to it lands where it started, after 0 s (its top is below zero).
launch::Landing exact_landing(const Arc& a);

// ---- The tabulation, compiled for each sink ----

namespace detail {

// The height is rise(t) - fall(t), each evaluated as the record's formula
// is: fed the same t, these give the same doubles.
inline double rise(const Arc& a, double t) { return a.vy * t + a.y0; }
inline double fall(double t) { return ((t * gravity) * t) * 0.5; }

// Whether the height of each of the first `passes` points is certain to be
// zero or more, told from the closed form before the first point (arc.cpp).
bool stays_aloft(const Arc& a, std::uint64_t passes);

// The loop of tabulate, on a copy of the arc of its own (run_end.h says
// why).
template <ArcSink Sink>
[[gnu::always_inline]] inline launch::RunEnd points(Arc& a, Sink& out,
                                                    launch::RunLimits limits) {
  std::uint64_t first_not_finite = 0;
  const bool never_lands = stays_aloft(a, limits.passes);
  for (std::uint64_t records = 1;; ++records) {
    const double t = a.t;
    const double x = a.vx * t + a.x0;
    const double y = rise(a, t) - fall(t);
    a.t = a.st + t;
    out.record(x, a.t, t, y);
    // t is the time the record before gave as its next (the first, 1): it
    // was looked at there.
    if (first_not_finite == 0 && !launch::all_finite(x, a.t, y)) {
      first_not_finite = records;
    }
    if (!(y >= 0)) return {launch::Ending::landed, records, first_not_finite};
    if (never_lands || a.t == t) return {launch::Ending::stalled, records, first_not_finite};
    if (!launch::goes_on(records, out.records_lost(), limits)) {
      return {launch::why_stopped(out.records_lost(), limits), records, first_not_finite};
    }
  }
}

}  // namespace detail

// Hot, and not inlined (run_end.h says why).
template <ArcSink Sink>
[[gnu::hot, gnu::noinline]] launch::RunEnd tabulate(Arc& a, Sink& out,
                                                    launch::RunLimits limits) {
  Arc own = a;
  const launch::RunEnd end = detail::points(own, out, limits);
  a = own;
  return end;
}

}  // namespace arctrace
