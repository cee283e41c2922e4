// The number formatter against snprintf and std::to_chars, per value, in
// the same run, on two mixes:
//  - run: the values the long runs write, taken from the flights
//    themselves (dragtrace 0 0 100 1e-5 45 0.001 1: the seven numbers of a
//    step's trace for "%g", its two records for "%lf"; arctrace
//    0 0 100 1e-5 45: its four for "%lf"), every so many steps so that the
//    whole flight is in it;
//  - spread: trajectory-like values with full mantissas, both signs, one
//    in ten scaled far from one, in random order, which defeats the
//    branch predictor more than a run does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "arc.h"
#include "flight.h"
#include "number_text/number_text.h"
#include "run_end/step_limit.h"

namespace {

constexpr std::size_t mix_size = 1 << 14;  // a power of two: the index wraps by a mask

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
std::vector<double> spread_over_run(const std::vector<double>& values, std::size_t group) {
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

const RunMixes& run_mixes() {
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

const std::vector<double>& spread() {
  static const std::vector<double> values = [] {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> flight(-300.0, 300.0);
    std::uniform_int_distribution<int> scale(-12, 9);
    std::vector<double> v;
    for (std::size_t i = 0; i < mix_size; ++i) {
      v.push_back(i % 10 != 0 ? flight(random) : flight(random) * std::pow(10.0, scale(random)));
    }
    return v;
  }();
  return values;
}

template <typename Format>
void run(benchmark::State& state, const std::vector<double>& values, Format format) {
  char out[400];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(format(out, values[i]));
    benchmark::ClobberMemory();
    i = (i + 1) & (mix_size - 1);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

char* snprintf_general(char* out, double v) { return out + std::snprintf(out, 64, "%g", v); }
char* to_chars_general(char* out, double v) {
  return std::to_chars(out, out + 64, v, std::chars_format::general, 6).ptr;
}
char* snprintf_fixed(char* out, double v) { return out + std::snprintf(out, 400, "%lf", v); }
char* to_chars_fixed(char* out, double v) {
  return std::to_chars(out, out + 400, v, std::chars_format::fixed, 6).ptr;
}

void general_own(benchmark::State& s) { run(s, run_mixes().general, launch::write_general); }
void general_to_chars(benchmark::State& s) { run(s, run_mixes().general, to_chars_general); }
void general_snprintf(benchmark::State& s) { run(s, run_mixes().general, snprintf_general); }
void fixed_own(benchmark::State& s) { run(s, run_mixes().fixed, launch::write_fixed); }
void fixed_to_chars(benchmark::State& s) { run(s, run_mixes().fixed, to_chars_fixed); }
void fixed_snprintf(benchmark::State& s) { run(s, run_mixes().fixed, snprintf_fixed); }

void spread_general_own(benchmark::State& s) { run(s, spread(), launch::write_general); }
void spread_general_to_chars(benchmark::State& s) { run(s, spread(), to_chars_general); }
void spread_fixed_own(benchmark::State& s) { run(s, spread(), launch::write_fixed); }
void spread_fixed_to_chars(benchmark::State& s) { run(s, spread(), to_chars_fixed); }

BENCHMARK(general_own);
BENCHMARK(general_to_chars);
BENCHMARK(general_snprintf);
BENCHMARK(fixed_own);
BENCHMARK(fixed_to_chars);
BENCHMARK(fixed_snprintf);
BENCHMARK(spread_general_own);
BENCHMARK(spread_general_to_chars);
BENCHMARK(spread_fixed_own);
BENCHMARK(spread_fixed_to_chars);

}  // namespace

BENCHMARK_MAIN();
