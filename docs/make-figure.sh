#!/usr/bin/env bash
# Draws docs/trajectories.png from real runs: one launch (30 m/s at 45
# degrees, 1 kg, time step 0.01 s) flown by dragtrace with drag coefficients
# 0, 0.01 and 0.05 kg/m, and arctrace's drag-free curve for the same launch.
# Needs gnuplot and a build of the programs (default: build/; no tests
# needed). The runs have no display, so dragtrace opens no viewer window.
#   docs/make-figure.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
unset DISPLAY WAYLAND_DISPLAY
folder=${1:-build}
if [ ! -x "$folder/dragtrace/dragtrace" ] || [ ! -x "$folder/arctrace/arctrace" ]; then
  echo "make-figure: no programs in $folder; build them first:" \
    "cmake --preset default && cmake --build --preset default" >&2
  exit 1
fi
if ! command -v gnuplot >/dev/null; then
  echo "make-figure: needs gnuplot (apt-get install gnuplot-nox)" >&2
  exit 1
fi
build=$(cd "$folder" && pwd)
out=${FIGURE_OUT:-$PWD/docs/trajectories.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

for n in 0 0.01 0.05; do
  printf '0 0 30 0.01 45 %s 1\n' "$n" | "$build/dragtrace/dragtrace" >/dev/null 2>&1
  mv myfile.txt "drag-$n.txt"
done
printf '0 0 30 0.01 45\n' | "$build/arctrace/arctrace" >/dev/null
mv myfile.txt arc.txt

gnuplot <<GNUPLOT
set terminal pngcairo size 900,500 font ",11"
set output "$out"
set title "One launch, 30 m/s at 45 degrees, 1 kg: drag makes the flight shorter and lower"
set xlabel "x, m"
set ylabel "y, m"
set yrange [0:*]
set key top right
set grid
plot "drag-0.txt" with lines lw 2 title "dragtrace, n = 0", \
     "drag-0.01.txt" with lines lw 2 title "dragtrace, n = 0.01 kg/m", \
     "drag-0.05.txt" with lines lw 2 title "dragtrace, n = 0.05 kg/m", \
     "arc.txt" using 3:8 with lines dt 2 lw 2 lc "black" title "arctrace, no drag (from t = 1 s)"
GNUPLOT
echo "wrote $out"
