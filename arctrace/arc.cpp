#include "arc.h"

#include <cmath>

namespace arctrace {

Arc start_arc(const launch::Launch& launch, const launch::Velocity& velocity) {
  return {launch.x0, launch.y0, velocity.Vx, velocity.Vy, 1, launch.st};
}

launch::RunEnd tabulate(Arc& a, ArcSink& out, const launch::RunLimits& limits) {
  std::uint64_t first_not_finite = 0;
  for (std::uint64_t records = 1;; ++records) {
    const double t = a.t;
    const double x = a.vx * t + a.x0;
    const double y = (a.vy * t + a.y0) - ((t * 9.8) * t) * 0.5;
    a.t = a.st + t;
    out.record(x, a.t, t, y);
    if (first_not_finite == 0 &&
        !(std::isfinite(x) && std::isfinite(a.t) && std::isfinite(t) && std::isfinite(y))) {
      first_not_finite = records;
    }
    if (!(y >= 0)) return {launch::Ending::landed, records, first_not_finite};
    if (a.t == t) return {launch::Ending::stalled, records, first_not_finite};
    if (const auto stop = launch::stop_after(records, out.records_lost(), limits)) {
      return {*stop, records, first_not_finite};
    }
  }
}

}  // namespace arctrace
