// Where a drag flight landed, taken from its records the way the
// documents' recipes take it from the file.
#pragma once

#include <cstdint>

#include "run_end/run_end.h"

namespace dragtrace {

// The launch point put in front of the records; the landing where the
// straight line through the last point above ground and the first below
// crosses y = 0, at the time (records - 1 + f) * st, f the fraction of the
// last step before the crossing; the highest y of all the points. From the
// flight's doubles, which the file shows rounded to 1e-6 m.
class LandingRecipe {
 public:
  LandingRecipe(double x0, double y0, double st)
      : st_(st), before_{x0, y0}, last_{x0, y0}, top_(y0) {}

  void add(double x, double y) {
    before_ = last_;
    last_ = {x, y};
    ++records_;
    if (y > top_) top_ = y;
  }

  // After the last record. A flight that started below ground and whose
  // one record is below ground too never crossed y = 0: the line through
  // two points below it would cross it anywhere, behind the launch or ahead
  // of it; such a flight lands where it started, after 0 s.
  launch::Landing landing() const;

 private:
  struct Point {
    double x, y;
  };
  double st_;
  Point before_, last_;
  double top_;
  std::uint64_t records_ = 0;
};

}  // namespace dragtrace
