#!/bin/sh
# The time step: one drag-free launch flown by dragtrace with time steps of
# 0.1, 0.05, 0.01 and 0.001 s, each landing point against the exact one,
# x0 + vx T with T from y0 + vy T - 4.9 T^2 = 0 (arctrace's summary), with
# the error and the error divided by the time step: halve the step, and
# the error halves.
#   sh time-step.sh
# in a folder of your own, with dragtrace and arctrace on the PATH.
# The landing points are the programs' (their --summary, six significant
# digits: 0.1 mm for a flight under 100 m); the error is worked out from
# those digits, and so is the error divided by the step, which is as exact
# as 0.1 mm divided by the step (0.1 m/s for 0.001 s).
# It stops at the first run that fails, with that run's message and a
# status other than 0. It keeps no files: myfile.txt is the last run's.

# The launch, to edit: start x and y (m), speed (m/s), angle (degrees),
# mass (kg); no drag. A ball thrown at 20 m/s, 45 degrees up.
x0=0 y0=0 v0=20 angle=45 m=1
steps='0.1 0.05 0.01 0.001'

. "$(dirname "$0")/lesson-runs.sh"
echo "The time step: from x0 = $x0 m, y0 = $y0 m, $v0 m/s at $angle degrees, no drag"
fly arctrace "$x0 $y0 $v0 0.1 $angle"
echo "exact (arctrace): $summary"
exact=$landed_x
printf '%-16s%-16s%-12s%s\n' "time step, s" "landing x, m" "error, m" "error / time step, m/s"
for st in $steps; do
  fly dragtrace "$x0 $y0 $v0 $st $angle 0 $m"
  awk -v st="$st" -v x="$landed_x" -v exact="$exact" 'BEGIN {
    printf "%-16s%-16s%-12.4f%.2f\n", st, x, x - exact, (x - exact) / st }'
done
