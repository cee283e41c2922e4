// The least a run's step and record cost beyond writing their bytes: the
// flight's passes and the tabulation's points with sinks that write
// nothing, on the long launches of the whole-run benchmarks. Against the
// floor of their bytes these give the limits bench/README.md states.
#include <benchmark/benchmark.h>

#include <csignal>

#include "arc.h"
#include "flight.h"
#include "run_end/step_limit.h"

namespace {

class Nowhere {
 public:
  void velocity(double, double, double, double) {}
  void position(double, double, double) {}
  void record(double, double y1) { benchmark::DoNotOptimize(y1); }
  void record(double, double, double, double y) { benchmark::DoNotOptimize(y); }
  bool records_lost() const { return false; }
};

const volatile std::sig_atomic_t never = 0;

// Times whole runs of run(), which returns its passes; counts ns a pass.
template <typename Run>
void whole_runs(benchmark::State& state, const char* counter, Run run) {
  std::uint64_t passes = 0;
  for (auto _ : state) passes += run();
  state.counters[counter] = benchmark::Counter(
      static_cast<double>(passes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void whole_flight(benchmark::State& state) {
  const launch::Launch launch{0, 0, 100, 1e-5, 45, 0.001, 1};
  const launch::Velocity velocity = launch::derive_velocity(launch.alf, launch.v0);
  whole_runs(state, "ns_a_pass", [&] {
    dragtrace::Flight f = dragtrace::start_flight(launch, velocity);
    Nowhere out;
    return dragtrace::fly(f, out, {never, launch::step_limit}).passes;
  });
}

void whole_arc(benchmark::State& state) {
  const launch::Launch launch{0, 0, 100, 1e-5, 45, 0, 0};
  const launch::Velocity velocity = launch::derive_velocity(launch.alf, launch.v0);
  whole_runs(state, "ns_a_record", [&] {
    arctrace::Arc a = arctrace::start_arc(launch, velocity);
    Nowhere out;
    return arctrace::tabulate(a, out, {never, launch::step_limit}).passes;
  });
}

BENCHMARK(whole_flight)->Unit(benchmark::kMillisecond);
BENCHMARK(whole_arc)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
