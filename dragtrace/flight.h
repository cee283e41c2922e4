// The drag flight: gravity plus a drag proportional to speed times velocity,
// stepped with the position form of central differences (Stormer).
#pragma once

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

// What a pass hands on to the channels, in the order it is written.
class FlightSink {
 public:
  virtual ~FlightSink() = default;
  // "V ": previous, current and next horizontal position, new Vx.
  virtual void velocity(double xmi, double x0, double x1, double Vx) = 0;
  // "R ": time and next position.
  virtual void position(double t, double x1, double y1) = 0;
  // The trajectory record.
  virtual void record(double x1, double y1) = 0;
  // Whether a record could not be kept: the run stops, since the ones after
  // it would be lost as well.
  virtual bool records_lost() const { return false; }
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
bool step(Flight& f, FlightSink& out);

// Steps until the projectile is below ground, or until a pass leaves the
// state the next pass starts from exactly as it was (the time step is then
// too small to move it, and the flight would never end), or its height so
// (moving sideways, the flight can then land only if its speed leaves the
// range of numbers: looked ahead, and stopped if it does not within the
// limit), or until the limits or a lost record stop it; each pass is
// finished before they are looked at. Notes the first record that is not
// finite.
launch::RunEnd fly(Flight& f, FlightSink& out, const launch::RunLimits& limits);

}  // namespace dragtrace
