/*
 * Interpolates the landing linearly between the last two records.
 */
#include "landing.h"

namespace dragtrace {

launch::Landing LandingRecipe::landing() const {
  // A previous height below zero or not a number lands at 0 s.
  if (!(before_.y >= 0)) return {before_.x, 0, top_};
  const double f = before_.y / (before_.y - last_.y);
  return {before_.x + f * (last_.x - before_.x),
          (static_cast<double>(records_ - 1) + f) * st_, top_};
}

}  // namespace dragtrace
