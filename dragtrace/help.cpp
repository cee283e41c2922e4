// dragtrace --help, the whole text in the order it is written. The lines
// that differ by platform are named where they go: the viewer's
// (help_posix.cpp, help_windows.cpp); the options of help itself, the
// stops' statuses and the pointer to the manual page (platform/help.h) and
// the other statuses (command_line/command_line.h), which arctrace's
// help has too.
#include "help.h"

#include "command_line/command_line.h"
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
)" + launch::help_options + launch::help_statuses + launch::help_stops + launch::help_pointer("dragtrace");
}

}  // namespace dragtrace
