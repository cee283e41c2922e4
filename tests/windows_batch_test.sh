#!/usr/bin/env bash
# The Windows lessons as a student runs them, under Wine's cmd with the
# Windows build's programs: the ZIP's angle-sweep.bat (five files named by
# angle, no viewer started, status 0), and the guide's Command Prompt lines
# typed at a prompt, with good values and with bad ones (a failed run keeps
# no file). dragtrace's viewer is the stand-in that notes a start.
#   windows_batch_test.sh WINE DRAGTRACE_STAND_IN ARCTRACE ANGLE_SWEEP_BAT GUIDE
set -euo pipefail
. "$(dirname "$0")/lib.sh"
wine=$1 dragtrace=$2 arctrace=$3 bat=$4 guide=$5
need "$wine" python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=

# A folder as the ZIP unpacks: the programs and the .bat side by side.
folder() {
  mkdir -p "$1"
  cp "$dragtrace" "$1/dragtrace.exe"
  cp "$arctrace" "$1/arctrace.exe"
  cp "$bat" "$1/angle-sweep.bat"
  cp "$(dirname "$bat")/lesson-runs.bat" "$1/lesson-runs.bat"
}

# first_record LAUNCH: dragtrace's first record, "x y ", from the first
# step of the scheme worked out here: x1 = x0 + st*Vx + st^2*Fx/m, the same
# for y with Fy, the forces of the launch velocity.
first_record() {
  python3 -c '
import math, sys
x0, y0, v0, st, a, n, m = map(float, sys.argv[1].split())
a = a * 3.1415926535 / 180
vx, vy = math.cos(a) * v0, math.sin(a) * v0
fx, fy = -n * v0 * vx, m * -9.8 - n * v0 * vy
print("%f %f " % (x0 + st * vx + st * st * fx / m, y0 + st * vy + st * st * fy / m))' "$1"
}

# check_kept FOLDER NAME LAUNCH PROGRAM: the file is there, every line ends
# in CR LF, and (for dragtrace) it starts with the launch's first step.
check_kept() {
  local file=$1/$2
  [ -s "$file" ] || fail "no $2: $(ls "$1")"
  [ "$(grep -c $'\r$' "$file")" -eq "$(wc -l <"$file")" ] || fail "$2: a line without CR LF"
  if [ "$4" = dragtrace ]; then
    expect_equal "$2's first record" "$(first_record "$3")" "$(head -n 1 "$file" | tr -d '\r')"
  else
    grep -q "x: " "$file" || fail "$2 is not arctrace's"
  fi
}

# mark FOLDER: the mark of the runs in FOLDER, for the environment of the
# Wine they run under. Wine gives every program it starts its own
# environment, so a viewer a run started carries the mark too.
mark() {
  echo "DRAGTRACE_TEST_RUN=$1"
}

# running_marked MARK: the processes still running that carry MARK, but
# Wine's server and Wine's own programs (C:\windows\...): a run that
# started the server leaves them running as long as the server runs.
running_marked() {
  local environ process
  for environ in $(grep -lsxzF -- "$1" /proc/[0-9]*/environ); do
    process=${environ%/environ}
    case "$(readlink "$process/exe")" in */wineserver*) continue ;; esac
    case "$(tr '\0' ' ' 2>/dev/null <"$process/cmdline")" in 'C:\windows\'*) continue ;; esac
    echo "${process#/proc/}"
  done
}

# no_viewer_started FOLDER: the runs in FOLDER started no viewer. Once no
# program of theirs is left running (a minute at most: a hang guard), the
# stand-in, which notes its start first thing, would have left its note.
no_viewer_started() {
  local give_up=$((SECONDS + 60))
  while [ -n "$(running_marked "$(mark "$1")")" ]; do
    [ "$SECONDS" -lt "$give_up" ] || return 1
    sleep 0.1
  done
  [ ! -e "$1/viewer-starts.txt" ]
}

# The .bat, started from another folder, as a double click does it.
sweep=$work/sweep
folder "$sweep"
status=0
(cd "$work" && env "$(mark "$sweep")" "$wine" cmd /c \
  "$(WINEDEBUG=-all "$wine" winepath -w "$sweep/angle-sweep.bat" 2>/dev/null)" \
  >"$work/said.txt" 2>&1) || status=$?
expect_equal "angle-sweep.bat's exit status ($(cat "$work/said.txt"))" 0 "$status"
expect_equal "the files angle-sweep.bat wrote" \
  "angle-15.txt angle-30.txt angle-45.txt angle-60.txt angle-75.txt" \
  "$(cd "$sweep" && ls angle-*.txt | LC_ALL=C sort -t- -k2n | xargs)"
for angle in 15 30 45 60 75; do
  check_kept "$sweep" "angle-$angle.txt" "0 0 20 0.01 $angle 0.00116 0.057" dragtrace
done
[ ! -e "$sweep/myfile.txt" ] || fail "angle-sweep.bat left myfile.txt"
no_viewer_started "$sweep" || fail "angle-sweep.bat started a viewer"
# Started as Explorer starts it (the command line Wine's cmd lacks, given),
# it asks for a key once it has said what it wrote.
path=$(WINEDEBUG=-all "$wine" winepath -w "$sweep/angle-sweep.bat" 2>/dev/null)
(cd "$work" && printf 'x\r\n' | env "CMDCMDLINE=C:\windows\system32\cmd.exe /c \"\"$path\" \"" \
  "$wine" cmd /c "$path" >"$work/said.txt" 2>&1) || fail "angle-sweep.bat, double-clicked: $(cat "$work/said.txt")"
tr -d '\r' <"$work/said.txt" | grep -A 1 '^Written: ' | tail -n 1 | grep -q '^Press any key' ||
  fail "angle-sweep.bat, double-clicked, did not ask for a key after it wrote: $(cat "$work/said.txt")"

# The guide's lines for the Command Prompt, typed at one, in order.
typed=$work/typed
folder "$typed"
grep -E '^  (for %|echo |move )' "$guide" | sed 's/^  //' >"$work/lines.txt"
expect_equal "the guide's Command Prompt lines" 4 "$(wc -l <"$work/lines.txt")"
# Each line as the prompt runs it when Enter is pressed: cmd /c parses a
# line as the prompt does (%a, not %%a). Wine's cmd loses the rest of its
# standard input to a pipe's program, so the lines are not fed through it.
while IFS= read -r line; do
  (cd "$typed" && env "$(mark "$typed")" "$wine" cmd /c "$line" </dev/null \
    >"$work/said.txt" 2>&1) ||
    fail "cmd /c $line: $(cat "$work/said.txt")"
done <"$work/lines.txt"
for n in 0 0.05; do check_kept "$typed" "drag-n$n.txt" "0 0 30 0.01 45 $n 1" dragtrace; done
check_kept "$typed" parabola.txt "" arctrace
for angle in 15 30 45 60 75; do
  check_kept "$typed" "angle-$angle.txt" "0 0 20 0.01 $angle 0.00116 0.057" dragtrace
done
no_viewer_started "$typed" || fail "the guide's lines started a viewer"

# The guide's loops given a value that is not a number, after a run that
# left another flight in myfile.txt: the run says why, and nothing is kept
# under the lesson's name (with & the 45 degree flight would be). A comma
# in the list splits the value: (0,0057) is 0 and 0057, and the run of
# 0057 is kept under its own name, not under the one meant.
bad=$work/bad
folder "$bad"
cp "$typed/angle-45.txt" "$bad/myfile.txt"
# Every run the guide follows by a move is joined to it by &&.
! grep -E '^  .*trace[^&]*( & |\) *&|[^&]&[^&]).*move ' "$guide" ||
  fail "a guide line moves myfile.txt after a run without &&"
# Windows's cmd runs what follows && only after a program that succeeded;
# Wine 8's runs it whatever the status (|| it gets right). There the lines
# are checked by their text (above) only.
values="O.0057 '0 0,0057'"
probe=$(cd "$bad" && "$wine" cmd /c "arctrace --bad >NUL 2>NUL && echo ran" </dev/null 2>/dev/null) || true
if grep -q ran <<<"$probe"; then
  echo "(this Wine's cmd runs what follows && after a failed program: the guide's lines with" \
    "a bad value are checked by their text, not run)"
  values="'0 0,0057'"
fi
eval "set -- $values"
for value in "$@"; do
  line=$(grep -m 1 '^  for %n in (' "$guide" | sed 's/^  //; s/(0 0\.05)/('"$value"')/')
  (cd "$bad" && env "$(mark "$bad")" "$wine" cmd /c "$line" </dev/null >"$work/said.txt" 2>&1) || true
  case $value in
    O.0057)
      [ ! -e "$bad/drag-nO.0057.txt" ] || fail "a failed run's loop kept drag-nO.0057.txt"
      grep -q 'dragtrace: "Dissipation" needs a number, got "O.0057"' "$work/said.txt" ||
        fail "the failed run said: $(cat "$work/said.txt")"
      cmp -s "$typed/angle-45.txt" "$bad/myfile.txt" || fail "the failed run changed myfile.txt" ;;
    *)
      [ ! -e "$bad/drag-n0,0057.txt" ] && [ -e "$bad/drag-n0057.txt" ] ||
        fail "a comma in the list did not split the value: $(ls "$bad")" ;;
  esac
done
no_viewer_started "$bad" || fail "the guide's lines started a viewer"
echo "windows batch: fine"
