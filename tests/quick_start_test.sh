#!/usr/bin/env bash
# The README's quick start, followed from a fresh copy of the tracked files
# (what a clone holds, nothing built) by its own commands, taken from the
# README: build with the programs preset, put them on the PATH, run the
# launch it gives at the first prompt, plot the file. The package
# installation is left out (the test command's dependencies stage does
# it); HOME is a scratch folder.
#   quick_start_test.sh SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"
need git cmake g++ gnuplot
source_dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clone=$work/clone
mkdir "$clone"
(cd "$source_dir" && git ls-files -z | xargs -0 cp --parents -t "$clone")

# The indented commands between "## Quick start" and the next heading, and
# the launch it says to type at the first prompt.
section=$(awk '/^## Quick start/ { on = 1; next } /^## / { on = 0 } on' "$source_dir/README.md")
commands=$(grep -E '^    \S' <<<"$section" | sed 's/^    //' | grep -v '^apt-get ')
typed=$(grep -o 'at its first prompt, `[^`]*`' <<<"$section" | sed 's/.*`\(.*\)`/\1/')
[ -n "$typed" ] || fail "the quick start gives no launch to type"
expect_equal "the quick start's commands" 5 "$(wc -l <<<"$commands")"

cd "$clone"
export HOME=$work/home GNUTERM=dumb
mkdir "$HOME"
# One shell, as a reader types them; the launch is typed at the prompt.
script=$commands$'\n'"pwd >'$work/where.txt'"
printf '%s\n' "$typed" | bash -euo pipefail -c "$script" >"$work/said.txt" 2>&1 ||
  fail "the quick start: $(tail -n 20 "$work/said.txt")"
expect_equal "where the runs went" "$HOME/flights" "$(cat "$work/where.txt")"
[ -x build-programs/dragtrace/dragtrace ] || fail "no build-programs/dragtrace/dragtrace"
records=$(wc -l <"$HOME/flights/myfile.txt")
# The README: the ball lands about 25.5 m away after 2.5 s, with 0.01 s steps.
[ "$records" -ge 245 ] && [ "$records" -le 255 ] || fail "myfile.txt has $records records"
grep -q '\*' "$work/said.txt" || fail "gnuplot drew no curve: $(tail -n 20 "$work/said.txt")"
echo "quick start: fine"
