// dragtrace --help, the whole text in the order it is written. The lines
// that differ by platform are named where they go: the viewer's
// (help_posix.cpp, help_windows.cpp), and the options of help itself, the
// stops' statuses and the pointer to the manual page, which arctrace's
// help has too (platform/help.h).
#include "help.h"

#include "platform/help.h"

namespace dragtrace {

std::string help() {
  return std::string(R"(Usage: dragtrace
Flies a projectile under gravity and a drag force proportional to the speed
times the velocity, step by step, and writes the trajectory to myfile.txt
for a plotting program. Takes no values on the command line: it asks for
them at its prompts, in this order:
  Koordinata X0     horizontal start coordinate, m
  Koordinata Y0     start height, m
  Velocity V0       launch speed, m/s
  Shag po vremeni   time step, s
  ugol              elevation above the horizontal, degrees
  Dissipation       drag coefficient, kg/m
  massa             mass, kg

Standard output: the prompts and the report of the launch.
Standard error:   a trace of every step ("Ri", "V" and "R" lines), messages.
myfile.txt:       one line "x y " per step; each run replaces the file.
A flight still aloft after @step_limit@ steps is stopped there.
)") + viewer_help + R"(
  --no-viewer run as always, but start no viewer (for batch runs)
  --summary   run as always, but write no trace: end with one line on
              standard error, "dragtrace: X0 Y0 V0 ST ALF N M: lands at
              x = X m after T s, highest y = H m": the values read, then
              the landing point, the flight time and the highest point,
              taken from the records as the README's recipes take them
              (without drag the time is short by less than two steps)
)" + launch::help_options + R"(
Exit status: @exit_success@ a run that ended by itself with every record finite and
every channel written; @exit_failure@ bad input, input that cannot be read, a channel
that cannot be written, a time step too small to make progress, a flight
not landed after @step_limit@ steps (records), or a record that is not
finite; @exit_bad_argument@ a bad argument; )" +
         launch::help_stops + launch::help_pointer("dragtrace");
}

}  // namespace dragtrace
