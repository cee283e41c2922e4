#!/usr/bin/env bash
# The Windows programs: always builds the 32-bit ones (the product) and
# tests their ZIP, then tries whether this machine can run a 32-bit Windows
# program under Wine. Where it can, their tests run. Where it cannot (the kernel refuses i386
# programs), or DRAGTRACE_WINDOWS_TESTS=64 asks for it, the same tests run
# on the 64-bit build under wine64 instead, and this says so.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset windows
cmake --build --preset windows

# The preset's own Wine prefix, as the tests use it.
probe=build-windows/tests/quiet_viewer.exe
export WINEPREFIX=$PWD/build-windows/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
# The ZIP is made of the 32-bit build wherever it runs; the test itself
# says whether it could run the programs it unpacked (77: it was skipped,
# and says so).
tests/windows_zip_test.sh build-windows || [ $? -eq 77 ]
why=""
if [ "${DRAGTRACE_WINDOWS_TESTS:-}" = 64 ]; then
  why="DRAGTRACE_WINDOWS_TESTS=64 asks for the 64-bit tests"
elif ! output=$(wine "$probe" 2>&1); then
  why="a 32-bit program did not start under Wine: $(tail -n 1 <<<"$output")"
fi

if [ -z "$why" ]; then
  echo "windows-tests: this machine runs 32-bit Windows programs; testing them"
  ctest --preset windows
else
  echo "windows-tests: the 32-bit programs are built but not tested here ($why);" \
    "running the 64-bit Windows tests under wine64 instead"
  cmake --workflow --preset windows64
  echo "windows-tests: the 32-bit tests could not run on this machine ($why);" \
    "the 64-bit Windows tests ran instead and passed"
fi
