#!/usr/bin/env bash
# The README's first lesson as a script: one launch flown by dragtrace as
# given and with no drag (n = 0), and arctrace's exact parabola for it, in
# one picture drawn by gnuplot. It drew docs/trajectories.png:
#   docs/make-figure.sh '0 0 30 0.01 45 0.05 1' docs/trajectories.png build-programs
# Needs gnuplot and the programs: those of BUILD_DIR, else of a build in
# the source folder (build-programs/, then build/), else those on the PATH
# (as installed: /usr/share/doc/dragtrace/examples/make-figure.sh). The runs
# have no display and --no-viewer: no viewer window opens.
#   make-figure.sh ['X0 Y0 V0 STEP ANGLE N MASS' [OUTPUT.png [BUILD_DIR]]]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
launch=${1:-0 0 30 0.01 45 0.05 1}
out=${2:-drag-and-no-drag.png}
folder=${3:-}
read -r x0 y0 v0 st angle n m extra <<<"$launch"
if [ -z "$m" ] || [ -n "${extra:-}" ]; then
  echo "make-figure: the launch is seven values, 'X0 Y0 V0 STEP ANGLE N MASS': got '$launch'" >&2
  exit 1
fi
if [ -z "$folder" ]; then
  for folder in "$source_dir/build-programs" "$source_dir/build" ""; do
    [ -x "$folder/dragtrace/dragtrace" ] && break
  done
fi
if [ -n "$folder" ]; then
  folder=$(cd "$folder" && pwd) || exit 1
  dragtrace=$folder/dragtrace/dragtrace
  arctrace=$folder/arctrace/arctrace
else
  dragtrace=$(command -v dragtrace || true) arctrace=$(command -v arctrace || true)
fi
if [ ! -x "$dragtrace" ] || [ ! -x "$arctrace" ]; then
  echo "make-figure: no programs in ${folder:-the PATH}; build them first:" \
    "cmake --preset programs && cmake --build --preset programs" >&2
  exit 1
fi
if ! command -v gnuplot >/dev/null; then
  echo "make-figure: needs gnuplot (apt-get install gnuplot-nox)" >&2
  exit 1
fi
case $out in /*) ;; *) out=$PWD/$out ;; esac
unset DISPLAY WAYLAND_DISPLAY
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

for drag in 0 "$n"; do
  printf '%s %s %s %s %s %s %s\n' "$x0" "$y0" "$v0" "$st" "$angle" "$drag" "$m" |
    "$dragtrace" --no-viewer >/dev/null 2>/dev/null
  mv myfile.txt "drag-n$drag.txt"
done
printf '%s %s %s %s %s\n' "$x0" "$y0" "$v0" "$st" "$angle" | "$arctrace" >/dev/null
mv myfile.txt parabola.txt

gnuplot <<GNUPLOT
set terminal pngcairo size 900,500 font ",11"
set output "$out"
set title "One launch, $v0 m/s at $angle degrees, $m kg: drag makes the flight shorter and lower"
set xlabel "x, m"
set ylabel "y, m"
set yrange [0:*]
set key below
set grid
plot "drag-n0.txt" with lines lw 2 title "no drag (dragtrace, n = 0)", \
     "drag-n$n.txt" with lines lw 2 title "with drag (dragtrace, n = $n kg/m)", \
     "parabola.txt" using 3:8 with lines dt 2 lw 2 lc "black" title "no drag, exact (arctrace, from t = 1 s)"
GNUPLOT
echo "wrote $out"
