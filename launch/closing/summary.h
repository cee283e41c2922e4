// The one line a run given --summary ends with: its launch values, and
// where the projectile landed, after how long, and how high it rose.
#pragma once

#include "closing/closing.h"
#include "dialogue/dialogue.h"
#include "launch_values/launch_values.h"
#include "output/output.h"
#include "run_end/run_end.h"

namespace launch {

// The option, the same for both programs.
inline constexpr const char* summary_option = "--summary";

// Tells, for a run that ended well, "x0 y0 v0 st alf[ n m]: lands at x = X m
// after T s, highest y = H m" (n and m with Drag::asked), each number in the
// trace's "%g" text, so that a loop of runs gives a table a shell can split.
// Gives the status the run ends with: exit_failure if the line could not be
// written (it is the run's answer, as the trace would be), a stop's if one
// came meanwhile.
int tell_summary(Output& out, const Launch& launch, Drag drag, const Landing& landing,
                 const RunWords& words);

}  // namespace launch
