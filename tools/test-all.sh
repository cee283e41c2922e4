#!/usr/bin/env bash
# Every test: installs what the tests need and this machine lacks (as root;
# otherwise names it), then the Release build and its tests, the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, the 32-bit Windows
# programs and their tests under Wine (the 64-bit ones under wine64 where
# 32-bit programs cannot run: tools/windows-tests.sh), a minute of fuzzing
# the dialogue, and the static checks.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-test-deps.sh
cmake --workflow --preset default
cmake --workflow --preset sanitize
tools/windows-tests.sh
tools/fuzz.sh 60
tools/static-checks.sh
echo "test-all: every test passed"
