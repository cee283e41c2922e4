#!/usr/bin/env bash
# The include layers of launch/ (tools/include-layers.sh), then clang-tidy
# (the checks in .clang-tidy) and cppcheck over the programs' sources; any
# finding fails. clang-tidy reads the default build's compile commands.
# Their output is in build/logs/static-checks.log.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/lib.sh
# The Linux build's sources: the Windows ones are not in its compile
# commands, and their headers are not on this machine.
sources=()
for source in launch/*/*.cpp dragtrace/*.cpp arctrace/*.cpp; do
  [[ $source == *_windows.cpp ]] || sources+=("$source")
done

static_checks() {
  local layers line status=0
  layers=$(tools/include-layers.sh) || status=$?
  while IFS= read -r line; do say "$line"; done <<<"$layers"
  [ "$status" -eq 0 ] || exit "$status"
  quietly cmake --preset default
  # Its count of the warnings it suppressed (system headers) goes to the
  # log with the rest: a finding is an error and fails the check.
  quietly clang-tidy -p build --quiet "${sources[@]}"
  say "clang-tidy (the checks in .clang-tidy): ${#sources[@]} files, no finding"
  quietly cppcheck --enable=warning,performance,portability --std=c++20 --error-exitcode=1 \
    --inline-suppr --quiet -I launch -I dragtrace -I arctrace "${sources[@]}"
  say "cppcheck (warning, performance, portability): ${#sources[@]} files, no finding"
  counts "no include arrow up; clang-tidy and cppcheck, ${#sources[@]} files each, no finding"
}

stage static-checks "Static checks: the include layers, clang-tidy and cppcheck (tools/static-checks.sh)" static_checks
