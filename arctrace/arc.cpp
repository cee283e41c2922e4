#include "arc.h"

#include <algorithm>
#include <cmath>

namespace arctrace {
namespace detail {

// Told in the arithmetic the points are computed in: false where it is not
// certain.
//
// The times are t_0 = 1 and t_k = st + t_(k-1), each rounded once, so
// |t_k| <= (|t_(k-1)| + |st|)(1 + u), u = 2^-53, and by induction
// |t_k| <= (1 + k|st|)(1 + u)^k. For k up to passes, reach bounds that
// from above: (1 + u)^k <= 1 + 2ku while ku <= 1, and the slack
// (passes + 8) 2^-52 also covers the four roundings of reach itself. The
// times run from 1 upwards for st >= 0, downwards for st < 0, within reach.
//
// Rounding is monotone, so over those times rise(t) (vy fixed) is smallest
// at one end, and fall(t), the same for t and -t, is largest at reach.
// Where the smallest rise is no number below the largest fall, which is
// finite, every rise(t_k) >= fall(t_k), so every rounded difference is
// zero or more (an infinite rise gives an infinite height, not a nan).
bool stays_aloft(const Arc& a, std::uint64_t passes) {
  if (passes > (std::uint64_t{1} << 50)) return false;  // past this, the slack may not cover it
  const double k = static_cast<double>(passes);
  const double reach = (1 + k * std::fabs(a.st)) * (1 + (k + 8) * 0x1p-52);
  const double earliest = a.st < 0 ? -reach : 1;
  const double latest = a.st < 0 ? 1 : reach;
  const double lowest_rise = std::min(rise(a, earliest), rise(a, latest));
  const double highest_fall = fall(reach);
  return std::isfinite(highest_fall) && lowest_rise >= highest_fall;
}

}  // namespace detail

Arc start_arc(const launch::Launch& launch, const launch::Velocity& velocity) {
  return {launch.x0, launch.y0, velocity.Vx, velocity.Vy, 1, launch.st};
}

launch::Landing exact_landing(const Arc& a) {
  const double top = a.vy > 0 ? a.y0 + a.vy * a.vy / (2 * gravity) : a.y0;
  const double discriminant = a.vy * a.vy + 2 * gravity * a.y0;
  if (a.y0 < 0 && (a.vy <= 0 || discriminant < 0)) return {a.x0, 0, top};
  const double d = std::sqrt(discriminant);
  // Of the two forms of the root, the one that subtracts nothing: for a
  // throw downwards, (vy + d) / gravity would lose the digits it cancels.
  const double T = a.vy >= 0 ? (a.vy + d) / gravity : 2 * a.y0 / (d - a.vy);
  return {a.x0 + a.vx * T, T, top};
}

}  // namespace arctrace
