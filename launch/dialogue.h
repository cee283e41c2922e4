// The launch dialogue both programs open with, and the launch velocity.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "input_bytes.h"

namespace launch {

// Short of pi on purpose: the programs' angles have always been converted
// with these ten decimals, and the printed digits depend on it.
inline constexpr double PI = 3.1415926535;

struct Launch {
  double x0 = 0;   // horizontal start coordinate, m
  double y0 = 0;   // start height, m
  double v0 = 0;   // launch speed, m/s
  double st = 0;   // time step, s
  double alf = 0;  // elevation, degrees
  double n = 0;    // dissipation (drag) coefficient, kg/m
  double m = 0;    // mass, kg
};

enum class Drag { asked, not_asked };

struct LaunchAnswer {
  bool complete = false;
  Launch values;
  std::string problem;  // why not complete, for the message line
  // Bytes typed after the last prompt appeared were read: at a terminal
  // their echo, not the prompt, ends what it shows.
  bool typed_after_prompt = false;
};

// Writes each prompt to console (flushed, since the person answers it) and
// reads its value from in; stops at the first value that is missing, not a
// number, or cannot be read.
LaunchAnswer ask_launch(InputBytes& in, std::FILE* console, Drag drag);

// The dialogue at the keyboard and the console, as the programs open with
// it: the launch, or nothing once the problem has been told on standard
// error as program's.
std::optional<Launch> ask_at_console(const char* program, Drag drag);

struct Velocity {
  double alf1;  // elevation, radians
  double Vx;
  double Vy;
};

Velocity derive_velocity(double alf, double v0);

}  // namespace launch
