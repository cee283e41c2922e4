#!/usr/bin/env bash
# Every test, stage by stage: installs what the tests need and this machine
# lacks (as root; otherwise names it), builds the programs alone with the
# README's own command, then the Release build and its tests, the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, the 32-bit
# Windows programs, their ZIP and their tests under Wine (the 64-bit ones
# under wine64 where 32-bit programs cannot run: tools/windows-tests.sh),
# their arithmetic as 32-bit x86 Linux programs, natively or under QEMU
# (tools/x86-32-tests.sh), a minute of fuzzing the dialogue, and the static
# checks. Each build is configured from its preset, whatever its folder's
# cache holds. A stage that fails does not stop the later ones, but fails
# the command.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/lib.sh

# The command as README.md gives it, run as a reader types it.
programs_alone() {
  local command
  command=$(grep -E '^    cmake --preset programs( |$)' README.md || true)
  if [ -z "$command" ] || [ "$(wc -l <<<"$command")" -ne 1 ]; then
    say "README.md does not give one programs-alone command (an indented 'cmake --preset programs ...')"
    return 1
  fi
  command=${command#    }
  say "README.md: $command"
  quietly bash -c "$command"
  local program
  for program in dragtrace arctrace; do
    [ -x "build-programs/$program/$program" ] || { say "no build-programs/$program/$program"; return 1; }
  done
  counts "dragtrace and arctrace built in build-programs"
}

preset_tests() {  # PRESET
  configure_and_build "$1"
  run_tests "$1"
}

print_table() {
  echo
  printf '%-14s %-7s %7s  %s\n' stage result time counts
  local name result time stage_counts
  while IFS=$'\t' read -r name result time stage_counts; do
    printf '%-14s %-7s %7s  %s\n' "$name" "$result" "$time" "$stage_counts" | sed 's/ *$//'
  done <"$DRAGTRACE_STAGE_TABLE"
}

# checked NAME COMMAND...: runs a stage; a failure is remembered, and
# given a row where the stage ended before it wrote its own.
failures=()
checked() {
  local name=$1
  shift
  catching "$@"
  [ "$caught" -eq 0 ] && return
  failures+=("$name")
  grep -q "^$name"$'\t' "$DRAGTRACE_STAGE_TABLE" ||
    printf '%s\tFAILED\t-\tstatus %s, before its end\n' "$name" "$caught" >>"$DRAGTRACE_STAGE_TABLE"
}

# finish: the table, and the command's result.
finish() {
  print_table
  if [ ${#failures[@]} -gt 0 ]; then
    echo "test-all: FAILED: ${failures[*]} (the logs: $logs/STAGE.log); $(duration "$SECONDS") in all"
    exit 1
  fi
  echo "test-all: every stage passed, $(duration "$SECONDS") in all"
}

mkdir -p "$logs"
export DRAGTRACE_STAGE_TABLE=$logs/stages.tsv
: >"$DRAGTRACE_STAGE_TABLE"
if [ "${CI:-}" = true ]; then
  echo "test-all: under CI (CI=true): every warning is an error, and a test that lacks an outside program fails"
else
  echo "test-all: a test that lacks an outside program is skipped and named (CI=true fails it)"
fi
echo "test-all: the tools' own output is in $logs/"

# Without its packages nothing later can be trusted.
checked dependencies tools/install-test-deps.sh
[ ${#failures[@]} -eq 0 ] || finish
checked programs stage programs "The programs alone, built by the README's command" programs_alone
checked release stage release "The Release build and its tests (preset default)" preset_tests default
checked sanitizers stage sanitizers \
  "The tests under AddressSanitizer and UndefinedBehaviorSanitizer (preset sanitize)" \
  preset_tests sanitize
checked windows tools/windows-tests.sh
checked x86-32 tools/x86-32-tests.sh
checked fuzz tools/fuzz.sh 60
checked static-checks tools/static-checks.sh
finish
