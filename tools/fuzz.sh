#!/usr/bin/env bash
# Builds the dialogue fuzzer with clang and runs it for a bounded time
# (default 60 s) from the seed corpus; fails on any crash, hang (an input
# that takes over 5 s), leak or undefined behaviour. libFuzzer's progress
# is in build/logs/fuzz.log.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/lib.sh
seconds=${1:-60}

fuzz_dialogue() {
  configure_and_build fuzz
  corpus=$(mktemp -d)
  trap 'rm -rf "$corpus"' EXIT
  cp tests/fuzz/corpus/* "$corpus"/
  quietly build-fuzz/tests/dialogue_fuzz -max_total_time="$seconds" -timeout=5 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix=build-fuzz/ "$corpus"
  counts "$(sed -n 's/^stat::number_of_executed_units: *//p' "$log") inputs in ${seconds} s, from" \
    "$(ls tests/fuzz/corpus | wc -l) seeds; no crash, hang, leak or undefined behaviour"
}

stage fuzz "Fuzzing the dialogue with libFuzzer for $seconds s (tools/fuzz.sh)" fuzz_dialogue
