// The launch dialogue both programs open with.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "launch_values/launch_values.h"
#include "number_reader/input_bytes.h"
#include "output/output.h"

namespace launch {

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
LaunchAnswer ask_launch(InputBytes& in, Output& out, std::FILE* console, Drag drag);

// The dialogue at the keyboard and the console, as the programs open with
// it: the launch, or nothing once the problem has been told.
std::optional<Launch> ask_at_console(Output& out, Drag drag);

}  // namespace launch
