#!/bin/sh
# Drag against no drag: one launch flown by dragtrace without drag (n = 0)
# and with it, and arctrace's exact drag-free flight; where each lands, and
# how much shorter drag makes the flight, in metres and per cent. It keeps
# the three files for a plot: drag-n0.txt, drag-nN.txt (N the drag
# coefficient below) and parabola.txt (arctrace's, from t = 1 s).
#   sh drag-or-no-drag.sh
# in a folder of your own, with dragtrace and arctrace on the PATH.
# The landing points are the programs' (their --summary, six significant
# digits); the difference and the per cent are worked out from those
# digits and shown to 0.1 mm and 0.01 %.
# It stops at the first run that fails, with that run's message and a
# status other than 0. The three files are removed before the first run,
# and each run's file is renamed only once the run succeeded: no file of an
# earlier run is ever left under their names.

# The launch, to edit: start x and y (m), speed (m/s), time step (s),
# angle (degrees), drag coefficient n (kg/m), mass (kg). A football
# kicked at 25 m/s, 35 degrees up.
x0=0 y0=0 v0=25 st=0.01 angle=35 n=0.0057 m=0.43

. "$(dirname "$0")/lesson-runs.sh"
rm -f drag-n0.txt "drag-n$n.txt" parabola.txt
echo "Drag against no drag: from x0 = $x0 m, y0 = $y0 m, $v0 m/s at $angle degrees, mass $m kg, time step $st s"
fly dragtrace "$x0 $y0 $v0 $st $angle 0 $m" drag-n0.txt
echo "no drag (n = 0): $summary"
free=$landed_x
fly dragtrace "$x0 $y0 $v0 $st $angle $n $m" "drag-n$n.txt"
echo "with drag (n = $n kg/m): $summary"
drag=$landed_x
fly arctrace "$x0 $y0 $v0 $st $angle" parabola.txt
echo "no drag, exact (arctrace): $summary"
awk -v x0="$x0" -v free="$free" -v drag="$drag" 'BEGIN {
  printf "Drag makes it land %.4f m shorter: %.2f %% of the range without drag.\n",
         free - drag, (free - drag) / (free - x0) * 100 }'
echo "Files for a plot: drag-n0.txt drag-n$n.txt parabola.txt"
