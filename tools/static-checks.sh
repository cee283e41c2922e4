#!/usr/bin/env bash
# clang-tidy (the checks in .clang-tidy) and cppcheck over the programs'
# sources; any finding fails. Needs the default build's compile commands.
set -euo pipefail
cd "$(dirname "$0")/.."
sources=(launch/*.cpp dragtrace/flight.cpp dragtrace/main.cpp dragtrace/viewer_posix.cpp
         arctrace/*.cpp)
[ -f build/compile_commands.json ] || cmake --preset default >/dev/null
clang-tidy -p build --quiet "${sources[@]}"
cppcheck --enable=warning,performance,portability --std=c++20 --error-exitcode=1 \
  --inline-suppr --quiet -I launch -I dragtrace -I arctrace "${sources[@]}"
