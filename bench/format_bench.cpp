// The number formatter against snprintf and std::to_chars, per value, over
// a mix like a long run's: trajectory values with full mantissas, both
// signs, and small and large values that need the exponent form.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "number_text.h"

namespace {

constexpr std::size_t mix_size = 4096;  // a power of two: the index wraps by a mask

const std::vector<double>& mix() {
  static const std::vector<double> values = [] {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> flight(-300.0, 300.0);
    std::uniform_int_distribution<int> scale(-12, 9);
    std::vector<double> v;
    for (std::size_t i = 0; i < mix_size; ++i) {
      // Nine in ten like positions and speeds, one in ten far from one.
      v.push_back(i % 10 != 0 ? flight(random) : flight(random) * std::pow(10.0, scale(random)));
    }
    return v;
  }();
  return values;
}

template <typename Format>
void run(benchmark::State& state, Format format) {
  char out[400];
  const auto& values = mix();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(format(out, values[i]));
    benchmark::ClobberMemory();
    i = (i + 1) & (mix_size - 1);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void general_own(benchmark::State& s) { run(s, launch::write_general); }
void general_snprintf(benchmark::State& s) {
  run(s, [](char* out, double v) { return std::snprintf(out, 64, "%g", v); });
}
void general_to_chars(benchmark::State& s) {
  run(s, [](char* out, double v) {
    return std::to_chars(out, out + 64, v, std::chars_format::general, 6).ptr;
  });
}
void fixed_own(benchmark::State& s) { run(s, launch::write_fixed); }
void fixed_snprintf(benchmark::State& s) {
  run(s, [](char* out, double v) { return std::snprintf(out, 400, "%lf", v); });
}
void fixed_to_chars(benchmark::State& s) {
  run(s, [](char* out, double v) {
    return std::to_chars(out, out + 400, v, std::chars_format::fixed, 6).ptr;
  });
}

BENCHMARK(general_own);
BENCHMARK(general_snprintf);
BENCHMARK(general_to_chars);
BENCHMARK(fixed_own);
BENCHMARK(fixed_snprintf);
BENCHMARK(fixed_to_chars);

}  // namespace

BENCHMARK_MAIN();
