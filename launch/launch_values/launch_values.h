// The launch: the values the dialogue asks for, the velocity they give,
// and the gravity both programs' flights fall by.
#pragma once

namespace launch {

// Short of pi on purpose: the programs' angles have always been converted
// with these ten decimals, and the printed digits depend on it.
inline constexpr double PI = 3.1415926535;

// Gravity's magnitude, m/s^2: each program writes its sign where its
// formulas take it.
inline constexpr double gravity = 9.8;

struct Launch {
  double x0 = 0;   // horizontal start coordinate, m
  double y0 = 0;   // start height, m
  double v0 = 0;   // launch speed, m/s
  double st = 0;   // time step, s
  double alf = 0;  // elevation, degrees
  double n = 0;    // dissipation (drag) coefficient, kg/m
  double m = 0;    // mass, kg
};

struct Velocity {
  double alf1;  // elevation, radians
  double Vx;
  double Vy;
};

// alf1 = (alf * PI) / 180, the product first; Vx = cos(alf1) * v0,
// Vy = sin(alf1) * v0.
Velocity derive_velocity(double alf, double v0);

}  // namespace launch
