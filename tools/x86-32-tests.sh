#!/usr/bin/env bash
# The 32-bit x86 Linux programs (preset x86-32): the arithmetic and the
# formatting of the 32-bit Windows programs (SSE2 doubles, no 128-bit
# integers, 32-bit size_t and long) where those cannot run, and their tests
# (tests/CMakeLists.txt says which, and why). They run natively where the
# kernel takes i386 programs, and under QEMU's user-mode emulator where it
# refuses them or DRAGTRACE_X86_32_TESTS=emulated asks for it; this says
# which in one line. Where neither can run them, the stage is skipped (and
# fails under CI). The tools' output is in build/logs/x86-32.log.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/lib.sh

# Why the 32-bit programs cannot run natively here; nothing where they can.
# A small program of the build itself is the probe.
why_not_native() {
  local output
  if [ "${DRAGTRACE_X86_32_TESTS:-}" = emulated ]; then
    echo "DRAGTRACE_X86_32_TESTS=emulated asks for the emulator"
  elif ! output=$(build-x86-32/tests/quiet_viewer 2>&1); then
    output=$(tail -n 1 <<<"$output")
    echo "the kernel refuses them: ${output##*: }"
  fi
}

# How the i386 programs run where they start without an emulator given,
# and why: binfmt_misc may hand them to QEMU all the same.
native_way() {
  if grep -qsx enabled /proc/sys/fs/binfmt_misc/qemu-i386; then
    echo "through QEMU: binfmt_misc hands i386 programs to it"
  else
    echo "natively: this kernel takes i386 programs"
  fi
}

# configure EMULATOR: the preset, with the emulator given or none.
configure() {
  quietly cmake --preset x86-32 -DCMAKE_CROSSCOMPILING_EMULATOR="$1"
}

x86_32_tests() {
  configure ""
  quietly cmake --build --preset x86-32 --target quiet_viewer
  local why emulator="" way
  why=$(why_not_native)
  if [ -z "$why" ]; then
    way=$(native_way)
    say "the 32-bit x86 programs run $way"
    way=${way%%:*}
  else
    emulator=$(command -v qemu-i386-static || command -v qemu-i386 || true)
    [ -n "$emulator" ] ||
      skip_stage "no qemu-i386-static (or qemu-i386) to run the 32-bit x86 programs: $why"
    way="under $emulator"
    say "the 32-bit x86 programs run under $emulator ($why)"
    configure "$emulator"
  fi
  quietly cmake --build --preset x86-32
  run_tests x86-32
  counts "$(cat "$logs/$stage_name.counts"), run $way"
}

stage x86-32 \
  "The 32-bit x86 Linux programs and the tests of their arithmetic (tools/x86-32-tests.sh)" \
  x86_32_tests
