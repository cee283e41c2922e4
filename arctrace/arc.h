// The drag-free flight from the closed-form equations, tabulated at fixed
// time intervals from time 1 on.
#pragma once

#include <csignal>
#include <cstdint>

#include "dialogue.h"
#include "ending.h"

namespace arctrace {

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
};

Arc start_arc(const launch::Launch& launch, const launch::Velocity& velocity);

struct ArcEnd {
  launch::Ending how;
  std::uint64_t records;
};

// Points until the height is below zero (or not a number), or until the
// time step no longer advances the time, which would never end, or until
// stop is set from outside; each point is finished before stop is looked at.
ArcEnd tabulate(Arc& a, ArcSink& out, const volatile std::sig_atomic_t& stop);

}  // namespace arctrace
