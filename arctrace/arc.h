// The drag-free flight from the closed-form equations, tabulated at fixed
// time intervals from time 1 on.
#pragma once

#include <cstdint>

#include "dialogue.h"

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

enum class Finish { landed, stalled };

struct ArcEnd {
  Finish how;
  std::uint64_t records;
};

// Points until the height is below zero (or not a number), or until the
// time step no longer advances the time, which would never end.
ArcEnd tabulate(Arc& a, ArcSink& out);

}  // namespace arctrace
