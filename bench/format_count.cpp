// Formats count numbers of the run mix (run_mix.h) with one formatter, in
// format_numbers, for bench/instructions.sh to count under callgrind:
//   format_count general|fixed|to_chars_general|to_chars_fixed|snprintf_general|
//                snprintf_fixed|empty COUNT
// "empty" runs the same loop with no formatting, the cost to subtract.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "number_text/number_text.h"
#include "peers.h"
#include "run_mix.h"

namespace {

// The formatter is a template argument, so each mode gets its own non-inlined loop with that call
// compiled in.
template <auto format>
[[gnu::noinline]] void format_numbers(const std::vector<double>& values, std::size_t count) {
  char out[launch::number_text_max];
  for (std::size_t i = 0; i < count; ++i) {
    // The mask wraps the index back to the mix's start; it stays within values only while mix_size
    // is a power of two no larger than the mix.
    benchmark::DoNotOptimize(format(out, values[i & (bench::mix_size - 1)]));
    // These keep each result and the written buffer from being optimised away, so every pass
    // really formats.
    benchmark::ClobberMemory();
  }
}

// Has the formatters' signature but writes nothing: its count is the loop alone, to subtract from
// the others.
char* empty(char* out, double v) {
  benchmark::DoNotOptimize(v);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Any argument count but two leaves format empty, which falls to the usage message; a COUNT
  // strtoull cannot read gives 0, so no values are formatted.
  const std::string_view format = argc == 3 ? argv[1] : "";
  const std::size_t count = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 0;
  const bench::RunMixes& mixes = bench::run_mixes();
  if (format == "general") {
    format_numbers<launch::write_general>(mixes.general, count);
  } else if (format == "fixed") {
    format_numbers<launch::write_fixed>(mixes.fixed, count);
  } else if (format == "to_chars_general") {
    format_numbers<bench::to_chars_general>(mixes.general, count);
  } else if (format == "to_chars_fixed") {
    format_numbers<bench::to_chars_fixed>(mixes.fixed, count);
  } else if (format == "snprintf_general") {
    format_numbers<bench::snprintf_general>(mixes.general, count);
  } else if (format == "snprintf_fixed") {
    format_numbers<bench::snprintf_fixed>(mixes.fixed, count);
  } else if (format == "empty") {
    format_numbers<empty>(mixes.general, count);
  } else {
    std::fputs("usage: format_count general|fixed|to_chars_general|to_chars_fixed|snprintf_general|\n"
               "       snprintf_fixed|empty COUNT\n",
               stderr);
    return 2;
  }
  return 0;
}
