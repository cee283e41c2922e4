#!/usr/bin/env bash
# The project's own scripts open no viewer window: run under a display,
# docs/make-figure.sh and bench/run_bench.sh give the programs none.
#   scripts_test.sh SOURCE_DIR DRAGTRACE ARCTRACE BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"
need gnuplot
source_dir=$1 dragtrace=$2 arctrace=$3 build=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A build folder whose dragtrace notes the display it was given.
fake=$work/build
mkdir -p "$fake/dragtrace" "$fake/arctrace" "$fake/bench"
cat >"$fake/dragtrace/dragtrace" <<SH
#!/bin/sh
echo "\${DISPLAY-none} \${WAYLAND_DISPLAY-none}" >>"$work/displays.txt"
exec "$dragtrace" "\$@"
SH
chmod +x "$fake/dragtrace/dragtrace"
ln -s "$arctrace" "$fake/arctrace/arctrace"

export DISPLAY=:0 WAYLAND_DISPLAY=wayland-0
(cd "$work" && "$source_dir/docs/make-figure.sh" '0 0 30 0.01 45 0.05 1' figure.png "$fake" >/dev/null)
[ -s "$work/figure.png" ] || fail "make-figure drew no picture"
# Its default output is a new file in the current folder, not the tracked
# picture.
(cd "$work" && "$source_dir/docs/make-figure.sh" >/dev/null 2>&1) || true
git -C "$source_dir" diff --quiet -- docs/trajectories.png 2>/dev/null ||
  fail "make-figure changed docs/trajectories.png"
if [ -x "$build/bench/format_bench" ]; then
  ln -s "$build/bench/format_bench" "$build/bench/comparison_runs" "$build/bench/output_floor" \
    "$build/bench/plain_writer" "$fake/bench/"
  BENCH_MIN_TIME=0.01 "$source_dir/bench/run_bench.sh" "$fake" --quick >/dev/null
else
  echo "(no benchmarks in this build: run_bench.sh not tried)"
fi
expect_equal "displays the programs were given" "none none" "$(sort -u "$work/displays.txt")"
echo "scripts: fine"
