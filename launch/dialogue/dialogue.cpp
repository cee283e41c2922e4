#include "dialogue/dialogue.h"

#include <cstring>
#include <string_view>

#include "number_reader/number_reader.h"
#include "platform/descriptor.h"

namespace launch {
namespace {

struct Prompt {
  const char* text;
  double Launch::*value;
};

// In the order asked; without drag only the first five.
constexpr Prompt prompts[] = {
    {"Koordinata X0 ", &Launch::x0}, {"Koordinata Y0 ", &Launch::y0},
    {"Velocity V0 ", &Launch::v0},   {"Shag po vremeni ", &Launch::st},
    {"ugol ", &Launch::alf},         {"Dissipation", &Launch::n},
    {"massa", &Launch::m},
};
constexpr std::size_t prompts_without_drag = 5;

// The prompt as a message names it: without its trailing blank.
std::string prompt_name(const char* text) {
  std::string name = "\"";
  name += text;
  while (name.back() == ' ') name.pop_back();
  name += '"';
  return name;
}

std::string problem_with(const Prompt& prompt, const ReadOutcome& read) {
  const std::string name = prompt_name(prompt.text);
  switch (read.status) {
    case ReadStatus::ended:
      return "input ended before a value for " + name;
    case ReadStatus::unreadable:
      return "cannot read a value for " + name + ": " + std::strerror(read.error);
    case ReadStatus::out_of_range:
      return name + " needs a number within the range of a double, got \"" +
             read.text + "\"";
    case ReadStatus::too_long:
      return name + " needs a number of at most " +
             std::to_string(number_length_max) + " characters, got \"" +
             read.text + "\"";
    case ReadStatus::not_a_number:
    case ReadStatus::number:
      break;
  }
  return name + " needs a number, got \"" + read.text + "\"";
}

}  // namespace

LaunchAnswer ask_launch(InputBytes& in, Output& out, std::FILE* console, Drag drag) {
  const std::size_t count =
      drag == Drag::asked ? std::size(prompts) : prompts_without_drag;
  LaunchAnswer answer;
  for (std::size_t i = 0; i < count; ++i) {
    out.to_console(console, prompts[i].text, true);
    // What is read now was typed after the prompt only if nothing was
    // waiting when the prompt appeared (a terminal gives whole lines).
    const bool nothing_waiting = !in.waiting();
    const unsigned long long read_before = in.bytes_read();
    if (i == 0) in.skip_byte_order_mark();
    const ReadOutcome read = read_number(in);
    if (read.status != ReadStatus::number) {
      answer.problem = problem_with(prompts[i], read);
      answer.typed_after_prompt = nothing_waiting && in.bytes_read() != read_before;
      return answer;
    }
    answer.values.*prompts[i].value = read.value;
  }
  answer.complete = true;
  return answer;
}

std::optional<Launch> ask_at_console(Output& out, Drag drag) {
  InputBytes keyboard(0);  // standard input
  const LaunchAnswer answer = ask_launch(keyboard, out, stdout, drag);
  if (!answer.complete) {
    // Typed at the terminal the messages go to, the echo of the last bytes
    // read shows last, after the prompt (or with no prompt there at all):
    // whether they ended with Return decides where the message starts.
    if (same_console(0, 2) && (answer.typed_after_prompt || !same_console(1, 2))) {
      out.console_line_left(keyboard.line_left_open());
    }
    out.tell(answer.problem);
  }
  if (rest_of_line_taken(0)) keyboard.skip_rest_of_line();
  if (!answer.complete) return std::nullopt;
  return answer.values;
}

}  // namespace launch
