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
# its output's last lines, as CTest's JUnit file has them
# (tools/junit_summary.py). A failure ends the stage.
run_tests() {
  local status=0 dir junit summary
  dir=$(build_dir "$1")
  junit=$PWD/$dir/Testing/Temporary/junit.xml
  rm -f "$junit"
  # A long output loses its middle, not its end: a failure's last lines.
  ctest --preset "$1" --output-junit "$junit" --test-output-truncation middle >>"$log" 2>&1 ||
    status=$?
  summary=""
  [ ! -s "$junit" ] || summary=$(/usr/bin/python3 tools/junit_summary.py "$junit")
  if [ -z "$summary" ]; then
    [ "$status" -eq 0 ] || { show_failure "$status" "ctest --preset $1"; exit "$status"; }
    return 0
  fi
  counts "$(head -n 1 <<<"$summary")"
  local line
  while IFS= read -r line; do say "$line"; done < <(tail -n +2 <<<"$summary")
  if [ "$status" -ne 0 ]; then
    say "(every test's output: $dir/Testing/Temporary/LastTest.log)"
    exit "$status"
  fi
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
