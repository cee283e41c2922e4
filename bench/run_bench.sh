#!/usr/bin/env bash
# Whole runs side by side: the real programs and the comparison runs on the
# same launches, in turns, several rounds; then each program against the
# floor of its own bytes (output_floor writing what the run wrote, read
# beforehand, and plain_writer, a plain C writer of the same blocks, beside
# it so that a slow floor shows); prints the median times, their ratios and
# the peak memory (through GNU time: a process forked from a large parent
# and then exec'd can report the parent's peak otherwise).
#   bench/run_bench.sh BUILD_DIR [--quick]
# --quick: one round on short launches, so that CI sees the benchmark work.
set -euo pipefail
# The shipped dragtrace starts the viewer after every run: without a display
# it starts none.
unset DISPLAY WAYLAND_DISPLAY

build=$(cd "${1:?usage: run_bench.sh BUILD_DIR [--quick]}" && pwd)
quick=${2:-}
dragtrace=$build/dragtrace/dragtrace
arctrace=$build/arctrace/arctrace
comparison=$build/bench/comparison_runs
floor=$build/bench/output_floor
plain=$build/bench/plain_writer

rounds=5
drag_short="0 0 100 4e-5 45 0.001 1"  # 3 x 10^5 steps
drag_long="0 0 100 1e-5 45 0.001 1"   # 1.2 x 10^6 steps
drag_huge="0 0 100 1e-6 45 0.001 1"   # 1.2 x 10^7 steps
arc_long="0 0 100 1e-5 45"            # 1.4 x 10^6 records
# The goals, each program's run against the floor of its own bytes: at
# most this many times the floor's time.
drag_floor_target=3
arc_floor_target=2
if [ "$quick" = --quick ]; then
  rounds=1
  drag_short="0 0 100 1e-3 45 0.001 1"
  drag_long=$drag_short
  drag_huge=$drag_short
  arc_long="0 0 100 1e-3 45"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Seconds one run takes, standard error to a file. The files of the run
# before are removed first: emptying a large file costs the filesystem more
# than writing a run.
seconds() {
  local input=$1
  shift
  rm -f trace.txt myfile.txt
  local start=$EPOCHREALTIME
  printf '%s\n' "$input" | "$@" >/dev/null 2>trace.txt || true
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Median seconds of the two commands, run in turns; prints "ours theirs".
side_by_side() {
  local input=$1 ours=$2 theirs=$3
  local i
  : >ours.txt
  : >theirs.txt
  for ((i = 0; i < rounds; i++)); do
    # shellcheck disable=SC2086
    seconds "$input" $ours >>ours.txt
    # shellcheck disable=SC2086
    seconds "$input" $theirs >>theirs.txt
  done
  echo "$(median <ours.txt) $(median <theirs.txt)"
}

report() {
  local what=$1 target=$2 ours theirs
  read -r ours theirs
  awk -v w="$what" -v o="$ours" -v t="$theirs" -v g="$target" \
    'BEGIN { printf "%-58s %8.3f s %8.3f s %7.1fx (target %sx)\n", w, o, t, t / o, g }'
}

# A writer of the run's bytes (run-trace.txt and run-records.txt) writing
# them again; prints the seconds of its writing.
write_again() {
  local writer=$1
  rm -f trace.txt myfile.txt
  "$writer" run-trace.txt run-records.txt 2>trace.txt ||
    { echo "run_bench.sh: $writer failed: $(tail -n 1 trace.txt)" >&2; exit 1; }
}

# Stops the benchmark unless the writer just run wrote the run's bytes.
same_bytes() {
  if ! cmp -s trace.txt run-trace.txt || ! cmp -s myfile.txt run-records.txt; then
    echo "run_bench.sh: $1 did not write the run's bytes" >&2
    exit 1
  fi
}

# The run's own bytes, kept as run-trace.txt and run-records.txt, then the
# run, output_floor and plain_writer writing those bytes, in turns; prints
# the medians "run floor plain" (the writers count their writing only).
# Both writers' bytes are compared with the run's after the first round.
against_floor() {
  local input=$1 program=$2
  local i
  printf '%s\n' "$input" | "$program" >/dev/null 2>run-trace.txt || true
  mv myfile.txt run-records.txt
  : >ours.txt
  : >floor.txt
  : >plain.txt
  for ((i = 0; i < rounds; i++)); do
    seconds "$input" "$program" >>ours.txt
    write_again "$floor" >>floor.txt
    if ((i == 0)); then same_bytes "$floor"; fi
    write_again "$plain" >>plain.txt
    if ((i == 0)); then same_bytes "$plain"; fi
  done
  echo "$(median <ours.txt) $(median <floor.txt) $(median <plain.txt)"
  rm -f run-trace.txt run-records.txt
}

# The multiple is the run's time over the faster of the two writers'.
report_floor() {
  local what=$1 target=$2 ours floor plain
  read -r ours floor plain
  awk -v w="$what" -v o="$ours" -v f="$floor" -v p="$plain" -v g="$target" \
    'BEGIN { printf "%-58s %8.3f s %8.3f s %8.3f s %7.2fx (target at most %sx)\n",
             w, o, f, p, o / (f < p ? f : p), g }'
}

peak_kib() {
  printf '%s\n' "$1" | /usr/bin/time -f %M -o peak.txt "$2" >/dev/null 2>/dev/null || true
  cat peak.txt
}

[ "$quick" = --quick ] && echo "(--quick: short launches, one round; the figures mean nothing)"
printf '%-58s %10s %10s %8s\n' "run (median of $rounds)" ours compared ratio
side_by_side "$drag_short" "$dragtrace" "$comparison drag-iostream" |
  report "dragtrace 3e5 steps vs iostream as it comes" 30
side_by_side "$drag_long" "$dragtrace" "$comparison drag-printf" |
  report "dragtrace 1.2e6 steps vs printf, fully buffered" 5
side_by_side "$arc_long" "$arctrace" "$comparison arc-printf" |
  report "arctrace 1.4e6 records vs printf" 5

echo
printf '%-58s %10s %10s %10s %8s\n' "run against its own bytes (median of $rounds)" run floor plain multiple
drag_against=$(against_floor "$drag_long" "$dragtrace")
arc_against=$(against_floor "$arc_long" "$arctrace")
report_floor "dragtrace 1.2e6 steps: the trace and the file" "$drag_floor_target" <<<"$drag_against"
report_floor "arctrace 1.4e6 records: the file" "$arc_floor_target" <<<"$arc_against"
echo "floor: output_floor; plain: plain_writer; multiple: run / the faster of the two"

# What no formatter removes: a process's start and end (a run that lands
# after one step), and the flight's passes or the tabulation's points with
# sinks that write nothing (flight_bench, on the long launches); with the
# floor, the least multiple a run could reach.
start_seconds() {
  local i
  : >start.txt
  for ((i = 0; i < 4 * rounds; i++)); do seconds "0 0 10 0.1 -10 0.1 1" "$1" >>start.txt; done
  median <start.txt
}
alone_seconds() {
  "$build/bench/flight_bench" --benchmark_filter="^$1\$" --benchmark_repetitions="$rounds" \
    --benchmark_min_time="${BENCH_MIN_TIME:-0.5}" --benchmark_format=csv 2>/dev/null |
    awk -F, -v name="\"$1\"" '$1 == name { print $3 / 1000 }' | median
}
report_limit() {
  local what=$1 start=$2 alone=$3 ours floor plain
  read -r ours floor plain
  awk -v w="$what" -v s="$start" -v a="$alone" -v f="$floor" -v p="$plain" \
    'BEGIN { b = f < p ? f : p; printf "%-58s %8.3f s %8.3f s %7.2fx\n", w, s, a, (s + b + a) / b }'
}
echo
printf '%-58s %10s %10s %8s\n' "what a run costs beyond its bytes (medians)" start alone limit
report_limit "dragtrace: start and end, the flight's passes" "$(start_seconds "$dragtrace")" \
  "$(alone_seconds whole_flight)" <<<"$drag_against"
report_limit "arctrace: start and end, the tabulation's points" "$(start_seconds "$arctrace")" \
  "$(alone_seconds whole_arc)" <<<"$arc_against"
echo "limit: (start + the faster writer + alone) / the faster writer"

echo
small=$(peak_kib "$drag_short" "$dragtrace")
large=$(peak_kib "$drag_huge" "$dragtrace")
arc=$(peak_kib "$arc_long" "$arctrace")
echo "peak memory: dragtrace ${small} KiB at 3e5 steps, ${large} KiB at 1.2e7 steps" \
  "(growth $((large - small)) KiB); arctrace ${arc} KiB"
echo "targets: at most 5120 KiB, growth at most 512 KiB"

# The formatters in turns (repetitions interleaved at random), medians.
echo
"$build/bench/format_bench" --benchmark_min_time="${BENCH_MIN_TIME:-0.5}" \
  --benchmark_repetitions="$rounds" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true | grep -v -e _mean -e _stddev -e _cv
