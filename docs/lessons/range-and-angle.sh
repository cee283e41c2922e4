#!/bin/sh
# Range against angle: one ball launched every 5 degrees from 15 to 75,
# the range (landing x less start x) with drag (dragtrace) and without
# (arctrace's exact flight), and the angle of the longest range of each
# marked with a *.
#   sh range-and-angle.sh
# in a folder of your own, with dragtrace and arctrace on the PATH.
# The ranges are the programs' landing points (their --summary, six
# significant digits) less the start x. dragtrace's flight lands up to two
# time steps early ("How exact are the numbers?" in the README); so does
# its best angle's range.
# It stops at the first run that fails, with that run's message and a
# status other than 0. It keeps no files: myfile.txt is the last run's.

# The launch, to edit: start x and y (m), speed (m/s), time step (s),
# drag coefficient n (kg/m), mass (kg). A tennis ball served at 20 m/s.
x0=0 y0=0 v0=20 st=0.01 n=0.00116 m=0.057
angles='15 20 25 30 35 40 45 50 55 60 65 70 75'

. "$(dirname "$0")/lesson-runs.sh"
echo "Range against angle: from x0 = $x0 m, y0 = $y0 m at $v0 m/s, n = $n kg/m, mass $m kg, time step $st s"
rows=
for angle in $angles; do
  fly dragtrace "$x0 $y0 $v0 $st $angle $n $m"
  drag=$landed_x
  fly arctrace "$x0 $y0 $v0 $st $angle"
  rows="$rows$angle $drag $landed_x
"
done
printf '%s' "$rows" | awk -v x0="$x0" '
  { angle[NR] = $1; drag[NR] = $2 - x0; free[NR] = $3 - x0
    if (NR == 1 || drag[NR] > drag[best_drag]) best_drag = NR
    if (NR == 1 || free[NR] > free[best_free]) best_free = NR }
  END {
    printf "%-16s%-20s%s\n", "angle, degrees", "with drag, m", "without drag, m"
    for (i = 1; i <= NR; i++)
      printf "%-16s%-20s%s\n", angle[i], sprintf("%.4f%s", drag[i], i == best_drag ? " *" : ""),
             sprintf("%.4f%s", free[i], i == best_free ? " *" : "")
    print "* the longest range of its column" }'
