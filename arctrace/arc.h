// The drag-free flight from the closed-form equations, tabulated at fixed
// time intervals from time 1 on.
#pragma once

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

class ArcSink {
 public:
  virtual ~ArcSink() = default;
  // One point: its position, the advanced time, and its own time.
  virtual void record(double x, double t_next, double t, double y) = 0;
  // Whether a record could not be kept: the run stops, since the ones after
  // it would be lost as well.
  virtual bool records_lost() const { return false; }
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
launch::RunEnd tabulate(Arc& a, ArcSink& out, const launch::RunLimits& limits);

// The closed form's landing, not the records': T the positive root of
// y0 + vy T - gravity T^2 / 2 = 0, x = x0 + vx T, and the top y0 +
// vy^2 / (2 gravity) if vy > 0, else y0. A launch below ground that never
// rises to it lands where it started, after 0 s (its top is below zero).
launch::Landing exact_landing(const Arc& a);

}  // namespace arctrace
