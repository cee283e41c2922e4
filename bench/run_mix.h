// The numbers the long runs write, taken from the flights themselves
// (dragtrace 0 0 100 1e-5 45 0.001 1: the seven numbers of a step's trace
// for "%g", its two records for "%lf"; arctrace 0 0 100 1e-5 45: its four
// for "%lf"), every so many steps so that the whole flight is in it.
#pragma once

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <vector>

#include "arc.h"
#include "flight.h"
#include "run_end/step_limit.h"

namespace bench {

inline constexpr std::size_t mix_size = 1 << 14;  // a power of two: an index wraps by a mask

// Keeps every value written, in the order written.
class Collector {
 public:
  std::vector<double> general, fixed;

  void velocity(double xmi, double x0, double x1, double Vx) {
    general.insert(general.end(), {xmi, x0, x1, Vx});
  }
  void position(double t, double x1, double y1) {
    general.insert(general.end(), {t, x1, y1});
  }
  void record(double x1, double y1) { fixed.insert(fixed.end(), {x1, y1}); }
  void record(double x, double t_next, double t, double y) {
    fixed.insert(fixed.end(), {x, t_next, t, y});
  }
  bool records_lost() const { return false; }
};

// Every so many of values, in order, to make mix_size of them.
inline std::vector<double> spread_over_run(const std::vector<double>& values, std::size_t group) {
  std::vector<double> mix;
  const std::size_t groups = values.size() / group;
  const std::size_t every = std::max<std::size_t>(1, groups / (mix_size / group + 1));
  for (std::size_t g = 0; mix.size() < mix_size; g += every) {
    mix.insert(mix.end(), values.begin() + static_cast<long>(g * group),
               values.begin() + static_cast<long>((g + 1) * group));
  }
  mix.resize(mix_size);
  return mix;
}

struct RunMixes {
  std::vector<double> general, fixed;
};

inline const RunMixes& run_mixes() {
  static const RunMixes mixes = [] {
    Collector drag, arc;
    const launch::Launch flight_launch{0, 0, 100, 1e-5, 45, 0.001, 1};
    dragtrace::Flight flight = dragtrace::start_flight(
        flight_launch, launch::derive_velocity(flight_launch.alf, flight_launch.v0));
    while (dragtrace::step(flight, drag)) {
    }
    const launch::Launch arc_launch{0, 0, 100, 1e-5, 45, 0, 0};
    arctrace::Arc a =
        arctrace::start_arc(arc_launch, launch::derive_velocity(arc_launch.alf, arc_launch.v0));
    const volatile std::sig_atomic_t never = 0;
    arctrace::tabulate(a, arc, {never, launch::step_limit});
    RunMixes m;
    m.general = spread_over_run(drag.general, 7);
    m.fixed = spread_over_run(drag.fixed, 2);
    const std::vector<double> arc_fixed = spread_over_run(arc.fixed, 4);
    // Each run's records as often as it writes them: arctrace two for each
    // of dragtrace's (four numbers against two).
    for (std::size_t i = 0; i < mix_size / 2; ++i) m.fixed[mix_size / 2 + i] = arc_fixed[i];
    return m;
  }();
  return mixes;
}

}  // namespace bench
