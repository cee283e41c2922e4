// The number formatter against snprintf and std::to_chars, per value, in
// the same run, on two mixes:
//  - run: the values the long runs write (run_mix.h);
//  - spread: trajectory-like values with full mantissas, both signs, one
//    in ten scaled far from one, in random order, which defeats the
//    branch predictor more than a run does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "number_text/number_text.h"
#include "peers.h"
#include "run_mix.h"

namespace {

using bench::mix_size;
using bench::run_mixes;
using bench::snprintf_fixed;
using bench::snprintf_general;
using bench::to_chars_fixed;
using bench::to_chars_general;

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
  char out[launch::number_text_max];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(format(out, values[i]));
    benchmark::ClobberMemory();
    i = (i + 1) & (mix_size - 1);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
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
