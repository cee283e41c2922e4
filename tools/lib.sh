# Sourced by the test commands in tools/, from the source folder. A stage
# (the Release tests, the fuzzing, ...) opens with a heading and closes
# with its result, counts and time; the tools' own output (apt, cmake and
# the compilers, ctest, libFuzzer, clang-tidy) goes to the stage's log,
# build/logs/STAGE.log, whose tail is shown only where the stage fails.

logs=build/logs
tail_lines=40

# say TEXT...: a line of what the stage did, under its heading.
say() {
  echo "   $*"
}

# counts TEXT...: what the stage counted, shown on its closing line.
counts() {
  printf '%s\n' "$*" >"$logs/$stage_name.counts"
}

# skip_stage REASON: ends the stage as skipped, for an outside program it
# needs and this machine lacks; under CI (CI=true) that fails it instead.
skip_stage() {
  if [ "${CI:-}" = true ]; then
    say "FAILED: $1 (under CI nothing is skipped)"
    exit 1
  fi
  counts "$1"
  : >"$logs/$stage_name.skipped"
  exit 0
}

# quietly COMMAND...: runs it with its output in the stage's log; where it
# fails, shows the command, its status and the log's last lines, and ends
# the stage.
quietly() {
  local status=0
  "$@" >>"$log" 2>&1 || status=$?
  [ "$status" -eq 0 ] && return
  show_failure "$status" "$*"
  exit "$status"
}

# show_failure STATUS WHAT: says what failed, and shows the log's last lines.
show_failure() {
  say "FAILED (status $1): $2"
  say "the last $tail_lines lines of $log:"
  tail -n "$tail_lines" "$log" | sed 's/^/   | /'
}

# A preset's build folder, as CMakePresets.json names them.
build_dir() {
  if [ "$1" = default ]; then echo build; else echo "build-$1"; fi
}

# configure_and_build PRESET: configured afresh from the preset, whose
# settings win over whatever the build folder's cache holds.
configure_and_build() {
  quietly cmake --preset "$1"
  quietly cmake --build --preset "$1"
}

# run_tests PRESET: CTest with the preset; counts the tests, names each
# skipped one with the reason its output gives, and each failed one with
# its output's last lines. A failure ends the stage.
run_tests() {
  local first_line status=0 summary total failed skipped dir
  dir=$(build_dir "$1")
  first_line=$(($(wc -l <"$log") + 1))
  ctest --preset "$1" >>"$log" 2>&1 || status=$?
  summary=$(tail -n "+$first_line" "$log")
  total=$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' <<<"$summary" | tail -n 1)
  if [ -z "$total" ]; then
    [ "$status" -eq 0 ] || { show_failure "$status" "ctest --preset $1"; exit "$status"; }
    return 0
  fi
  failed=$(sed -n 's/.*, \([0-9]*\) tests failed out of .*/\1/p' <<<"$summary" | tail -n 1)
  skipped=$(listed_tests 'Skipped\|Disabled' <<<"$summary")
  local skipped_count=0
  [ -z "$skipped" ] || skipped_count=$(wc -l <<<"$skipped")
  counts "$total tests: $((total - failed - skipped_count)) passed, $failed failed," \
    "$skipped_count skipped"
  [ -z "$skipped" ] || name_skipped "$dir" "$skipped"
  [ "$status" -eq 0 ] || { show_failed_tests "$dir" "$(listed_tests '[^)]*' <<<"$summary" |
                                                     grep -vxF "$skipped")"; exit "$status"; }
}

# listed_tests KINDS: the names CTest's summary lists with one of KINDS
# (a sed pattern: "Failed", "Skipped\|Disabled"), one a line.
listed_tests() {
  sed -n "s/^[[:space:]]*[0-9]* - \(.*\) (\($1\))\$/\1/p"
}

# test_output BUILD_DIR NAME: a test's output, from CTest's log.
test_output() {
  awk -v test="$2" '
    /^[0-9]+\/[0-9]+ Testing: / { this = (substr($0, index($0, "Testing: ") + 9) == test); next }
    this && /^<end of output>$/ { this = 0 }
    this && output { print }
    this && /^Output:$/ { getline; output = 1 }
  ' "$1/Testing/Temporary/LastTest.log"
}

# name_skipped BUILD_DIR NAMES: each skipped test and why, from its output:
# GoogleTest's "Skipped" message, or a script's "SKIP: ".
name_skipped() {
  local name reason
  while IFS= read -r name; do
    reason=$(test_output "$1" "$name" | awk '
      after_skipped { print; exit }
      /: Skipped$/ { after_skipped = 1 }
      /^SKIP: / { print substr($0, 7); exit }')
    say "skipped: $name: ${reason:-its output gives no reason}"
  done <<<"$2"
}

# show_failed_tests BUILD_DIR NAMES: each failed test with its output's
# last lines; all of it is in the stage's log.
show_failed_tests() {
  local name
  while IFS= read -r name; do
    say "FAILED: $name; the last 15 lines of its output:"
    test_output "$1" "$name" | tail -n 15 | sed 's/^/   | /'
  done <<<"$2"
  say "(every test's output: $1/Testing/Temporary/LastTest.log)"
}

# As 1m05s or 42s.
duration() {
  if [ "$1" -ge 60 ]; then printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); else printf '%ds' "$1"; fi
}

# catching COMMAND...: runs it in a subshell that stops at its first
# failure, and sets caught to its status. Errexit is ignored in a command
# whose status is tested (cmd || ...), down to its subshells, so this must
# not be called in one.
catching() {
  set +e
  (
    set -e
    "$@"
  )
  caught=$?
  set -e
}

# run_logged NAME COMMAND...: the command, with the stage's name and log.
run_logged() {
  stage_name=$1
  log=$logs/$1.log
  shift
  : >"$log"
  "$@"
}

# stage NAME HEADING COMMAND...: runs the command as a stage, its log
# build/logs/NAME.log. Where DRAGTRACE_STAGE_TABLE names a file, the
# stage's row is added to it (tools/test-all.sh prints the table).
stage() {
  local name=$1 heading=$2 start=$SECONDS status result stage_counts time
  shift 2
  echo "== $heading"
  mkdir -p "$logs"
  rm -f "$logs/$name.counts" "$logs/$name.skipped"
  catching run_logged "$name" "$@"
  status=$caught
  time=$(duration $((SECONDS - start)))
  stage_counts=$(cat "$logs/$name.counts" 2>/dev/null || true)
  if [ "$status" -ne 0 ]; then
    result=FAILED
  elif [ -e "$logs/$name.skipped" ]; then
    result=skipped
  else
    result=passed
  fi
  say "$result in $time${stage_counts:+: $stage_counts}"
  if [ -n "${DRAGTRACE_STAGE_TABLE:-}" ]; then
    printf '%s\t%s\t%s\t%s\n' "$name" "$result" "$time" "$stage_counts" >>"$DRAGTRACE_STAGE_TABLE"
  fi
  return "$status"
}
