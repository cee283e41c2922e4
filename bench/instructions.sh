#!/usr/bin/env bash
# Instructions counted by callgrind, which the machine's load does not
# change: (a) each format's instructions a number on the run mix
# (format_count, the loop with no formatting subtracted), beside
# std::to_chars and snprintf; (b) the whole runs of the benchmark's long
# launches, every instruction of the process divided by its steps or
# records (the lines of myfile.txt).
#   bench/instructions.sh BUILD_DIR [--quick]
# --quick: short launches, few numbers and no std::to_chars, so that CI sees
# the script work.
set -euo pipefail
unset DISPLAY WAYLAND_DISPLAY

build=$(cd "${1:?usage: instructions.sh BUILD_DIR [--quick]}" && pwd)
quick=${2:-}
numbers=65536
formats="general to_chars_general snprintf_general fixed to_chars_fixed snprintf_fixed"
drag_long="0 0 100 1e-5 45 0.001 1"  # 1.2 x 10^6 steps
arc_long="0 0 100 1e-5 45"           # 1.4 x 10^6 records
if [ "$quick" = --quick ]; then
  numbers=1024
  formats="general fixed"
  drag_long="0 0 100 1e-3 45 0.001 1"
  arc_long="0 0 100 1e-3 45"
fi
# Without valgrind: skipped (77, for CTest), and a failure under CI.
if ! command -v valgrind >/dev/null; then
  echo "instructions.sh: $([ "${CI:-}" = true ] && echo FAIL || echo SKIP): needs valgrind (callgrind)" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Instructions callgrind counted in the run of the command, where collected.
instructions() {
  rm -f callgrind.out
  valgrind --tool=callgrind --callgrind-out-file=callgrind.out "$@" >/dev/null 2>valgrind.txt ||
    { echo "instructions.sh: $* failed: $(tail -n 3 valgrind.txt)" >&2; exit 1; }
  awk '/^(summary|totals):/ { print $2; exit }' callgrind.out
}

# Instructions of format_numbers for one format.
format_instructions() {
  instructions --toggle-collect='*format_numbers*' "$build/bench/format_count" "$1" "$numbers"
}

empty=$(format_instructions empty)
echo "instructions a number (run mix, $numbers numbers, the empty loop subtracted):"
for format in $formats; do
  total=$(format_instructions "$format")
  awk -v f="$format" -v t="$total" -v e="$empty" -v n="$numbers" \
    'BEGIN { printf "  %-18s %7.1f\n", f, (t - e) / n }'
done

# Instructions a line of myfile.txt of the whole run of the program.
run_instructions() {
  local input=$1 program=$2 total lines
  rm -f myfile.txt
  total=$(printf '%s\n' "$input" | instructions "$program")
  lines=$(wc -l <myfile.txt)
  awk -v t="$total" -v l="$lines" 'BEGIN { printf "%d instructions, %d lines: %.1f a line\n", t, l, t / l }'
}

echo "whole runs:"
echo "  dragtrace $drag_long: $(run_instructions "$drag_long" "$build/dragtrace/dragtrace") (a step)"
echo "  arctrace $arc_long: $(run_instructions "$arc_long" "$build/arctrace/arctrace") (a record)"
