#include "arc.h"

namespace arctrace {

Arc start_arc(const launch::Launch& launch, const launch::Velocity& velocity) {
  return {launch.x0, launch.y0, velocity.Vx, velocity.Vy, 1, launch.st};
}

ArcEnd tabulate(Arc& a, ArcSink& out, const volatile std::sig_atomic_t& stop) {
  for (std::uint64_t records = 1;; ++records) {
    const double t = a.t;
    const double x = a.vx * t + a.x0;
    const double y = (a.vy * t + a.y0) - ((t * 9.8) * t) * 0.5;
    a.t = a.st + t;
    out.record(x, a.t, t, y);
    if (!(y >= 0)) return {launch::Ending::landed, records};
    if (a.t == t) return {launch::Ending::stalled, records};
    if (stop != 0) return {launch::Ending::interrupted, records};
  }
}

}  // namespace arctrace
