// arctrace --help, the whole text in the order it is written. The lines
// that differ by platform are named where they go: the label's
// (help_posix.cpp, help_windows.cpp); the options of help itself, the
// stops' statuses and the pointer to the manual page (platform/help.h) and
// the other statuses (command_line/command_line.h), which dragtrace's
// help has too.
#include "help.h"

#include "command_line/command_line.h"
#include "platform/help.h"

namespace arctrace {

std::string help() {
  return std::string(R"(Usage: arctrace
Tabulates the drag-free flight of a projectile from the closed-form
equations, at the times 1, 1 + step, 1 + 2 step, ..., until it is below
ground, and writes one labelled line per point to myfile.txt. Takes no
values on the command line: it asks for them at its prompts, in this order:
  Koordinata X0     horizontal start coordinate, m
  Koordinata Y0     start height, m
  Velocity V0       launch speed, m/s
  Shag po vremeni   time step, s
  ugol              elevation above the horizontal, degrees

Standard output: the prompts only.
Standard error:   messages only.
myfile.txt:       per point x, the next time, the time, and y, labelled with
)") + label_help + R"(A flight still aloft after @step_limit@ records is stopped there.

  --summary   run as always, and end with one line on standard error,
              "arctrace: X0 Y0 V0 ST ALF: lands at x = X m after T s,
              highest y = H m": the values read, then the landing point,
              the flight time and the highest point of the exact flight,
              to the digits shown
)" + launch::help_options + launch::help_statuses + launch::help_stops + launch::help_pointer("arctrace");
}

}  // namespace arctrace
