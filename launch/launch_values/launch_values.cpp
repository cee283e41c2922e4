/*
 * Converts the elevation from degrees to radians and splits the launch speed into horizontal and
 * vertical parts.
 */
#include "launch_values/launch_values.h"

#include "launch_values/angle.h"

namespace launch {

Velocity derive_velocity(double alf, double v0) {
  // Multiplying before dividing fixes the rounding; the other order could change the last bit.
  const double alf1 = (alf * PI) / 180;
  const SinCos angle = sin_cos(alf1);
  return {alf1, angle.cos * v0, angle.sin * v0};
}

}  // namespace launch
