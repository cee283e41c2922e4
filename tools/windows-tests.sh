#!/usr/bin/env bash
# The Windows programs: always builds the 32-bit ones (the product) and
# tests their ZIP, then tries whether this machine can run a 32-bit Windows
# program under Wine. Where it can, their tests run. Where it cannot (the
# kernel refuses i386 programs), or DRAGTRACE_WINDOWS_TESTS=64 asks for it,
# the same tests run on the 64-bit build under wine64 instead, and this
# says so in one line. The tools' output is in build/logs/windows.log.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/lib.sh

# The ZIP is made of the 32-bit build wherever it runs; its test says in
# its last line whether it could run the programs it unpacked, and skips
# (77) where a tool it needs is missing. It runs them in the Wine prefix of
# the 32-bit tests, made once.
test_zip() {
  local status=0 said
  said=$(WINEPREFIX=$PWD/build-windows/wine-prefix tests/windows_zip_test.sh "$1" 2>>"$log") ||
    status=$?
  printf '%s\n' "$said" >>"$log"
  if [ "$status" -eq 77 ]; then
    say "the ZIP of $1: skipped: $(grep '^SKIP: ' "$log" | tail -n 1 | cut -c 7-)"
  elif [ "$status" -ne 0 ]; then
    show_failure "$status" "tests/windows_zip_test.sh $1"
    exit "$status"
  else
    say "the ZIP of $1: ${said#windows zip: }"
  fi
}

# The ZIP alone, as CONTRIBUTING makes it: the windows-zip workflow builds
# the two programs and packs them, and builds no test (GoogleTest is not
# even looked for).
test_zip_preset() {
  local dir=build-windows-zip start=$SECONDS zips built
  quietly cmake --workflow --preset windows-zip --fresh
  zips=$(cd "$dir" && ls -- *.zip 2>/dev/null | xargs)
  # Every program built, but CMake's own compiler check and the packing.
  built=$(cd "$dir" && find . \( -path ./CMakeFiles -o -path ./_CPack_Packages \) -prune -o \
          -name '*.exe' -print | LC_ALL=C sort | xargs)
  if [[ $zips != dragtrace-+([0-9.])-win32.zip ]] ||
     [ "$built" != "./arctrace/arctrace.exe ./dragtrace/dragtrace.exe" ] ||
     [ -e "$dir/tests" ] || grep -q '^GTest_DIR' "$dir/CMakeCache.txt"; then
    say "FAILED: the windows-zip preset made [$zips] and built [$built]; tests/: $(ls -d "$dir/tests" 2>&1)"
    exit 1
  fi
  say "the windows-zip preset: the two programs and $zips, no test, in $(duration $((SECONDS - start)))"
  test_zip "$dir"
}

# Why the 32-bit tests cannot run here; nothing where they can.
why_not_32_bit() {
  local output
  if [ "${DRAGTRACE_WINDOWS_TESTS:-}" = 64 ]; then
    echo "DRAGTRACE_WINDOWS_TESTS=64 asks for the 64-bit tests"
  elif ! output=$(WINEPREFIX=$PWD/build-windows/wine-prefix WINEDEBUG=-all \
                  WINEDLLOVERRIDES=mscoree,mshtml= wine build-windows/tests/quiet_viewer.exe 2>&1); then
    echo "a 32-bit program did not start under Wine: $(tail -n 1 <<<"$output")"
  fi
}

windows_tests() {
  configure_and_build windows
  test_zip build-windows
  test_zip_preset
  local why
  why=$(why_not_32_bit)
  if [ -z "$why" ]; then
    say "this machine runs 32-bit Windows programs: their tests run under Wine"
    run_tests windows
  else
    say "the 32-bit programs are built, not tested ($why): the same tests run on the 64-bit build under wine64"
    configure_and_build windows64
    run_tests windows64
  fi
}

stage windows "The Windows programs, their ZIP and their tests under Wine (tools/windows-tests.sh)" \
  windows_tests
