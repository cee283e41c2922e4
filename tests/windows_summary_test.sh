#!/usr/bin/env bash
# --summary as a table under Wine's cmd: the guide's loop of five angles,
# typed at a prompt, gives five rows, each with its launch's values and the
# exact flight's numbers (worked out here); the same loop with dragtrace
# --summary --no-viewer gives five rows of its own, and no viewer.
#   windows_summary_test.sh WINE DRAGTRACE ARCTRACE GUIDE
set -euo pipefail
. "$(dirname "$0")/lib.sh"
wine=$1 dragtrace=$2 arctrace=$3 guide=$4
need "$wine" python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
cp "$dragtrace" "$work/dragtrace.exe"
cp "$arctrace" "$work/arctrace.exe"

line=$(grep -E '^  for %.*arctrace --summary' "$guide" | sed 's/^  //')
expect_equal "the guide's --summary loops" 1 "$(printf '%s\n' "$line" | grep -c .)"

# rows LINE: what standard error shows when cmd /c runs LINE as the prompt
# does (%a, not %%a), its lines ended in CR LF. Wine's cmd loses all but
# the last run of a loop whose body is a pipe not in parentheses.
rows() {
  (cd "$work" && "$wine" cmd /c "$1" </dev/null 2>&1 >/dev/null) >"$work/said.txt" ||
    fail "cmd /c $1: $(cat "$work/said.txt")"
  grep -c $'\r$' "$work/said.txt" >/dev/null || fail "no CR LF in $(cat "$work/said.txt")"
  tr -d '\r' <"$work/said.txt"
}

# The exact flight of a launch from the ground at 20 m/s, as arctrace
# states it; the exponent-free numbers here print alike in C and Python.
exact=$(python3 -c '
import math
for a in (15, 30, 45, 60, 75):
    r = a * 3.1415926535 / 180
    vx, vy = math.cos(r) * 20, math.sin(r) * 20
    t = (vy + math.sqrt(vy * vy)) / 9.8
    print("arctrace: 0 0 20 0.01 %d: lands at x = %g m after %g s, highest y = %g m"
          % (a, vx * t, t, vy * vy / 19.6))')
expect_equal "the guide's loop, at cmd" "$exact" "$(rows "$line")"

drag_line=${line/| arctrace --summary/ 0.00116 0.057| dragtrace --summary --no-viewer}
drag_rows=$(rows "$drag_line")
expect_equal "dragtrace's rows" 5 "$(printf '%s\n' "$drag_rows" | grep -c .)"
for a in 15 30 45 60 75; do
  printf '%s\n' "$drag_rows" | grep -qE "^dragtrace: 0 0 20 0.01 $a 0.00116 0.057: lands at x = [0-9.]+ m after [0-9.]+ s, highest y = [0-9.]+ m$" ||
    fail "no row for $a degrees in: $drag_rows"
done
[ ! -e "$work/viewer-starts.txt" ] || fail "a viewer was started"
echo "windows summary: fine"
