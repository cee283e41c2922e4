#!/usr/bin/env bash
# Builds the dialogue fuzzer with clang and runs it for a bounded time
# (default 60 s) from the seed corpus; fails on any crash, hang (an input
# that takes over 5 s), leak or undefined behaviour.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp tests/fuzz/corpus/* "$corpus"/
build-fuzz/tests/dialogue_fuzz -max_total_time="$seconds" -timeout=5 -max_len=8192 \
  -print_final_stats=1 -artifact_prefix=build-fuzz/ "$corpus"
