// arctrace: asks for a launch and writes the drag-free trajectory to
// "myfile.txt", one labelled line per time point.
#include <cstdio>
#include <optional>
#include <string>

#include "arc.h"
#include "label_help.h"
#include "command_line/command_line.h"
#include "dialogue/dialogue.h"
#include "output/output.h"
#include "platform/stops.h"
#include "run_end/closing.h"
#include "run_end/exit_status.h"
#include "run_end/step_limit.h"
#include "run_end/summary.h"

namespace {

constexpr const char* program = "arctrace";

constexpr const char* help_head = R"(Usage: arctrace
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
)";

constexpr const char* help_tail = R"(A flight still aloft after @step_limit@ records is stopped there.

  --summary   run as always, and end with one line on standard error,
              "arctrace: X0 Y0 V0 ST ALF: lands at x = X m after T s,
              highest y = H m": the values read, then the landing point,
              the flight time and the highest point of the exact flight,
              to the digits shown
)";

// The help, with how the label's code page is named on this platform.
std::string help() { return std::string(help_head) + arctrace::label_help + help_tail; }

// The label of both halves of a record, in Windows-1251, as the plotting
// scripts that read the file expect it.
constexpr const char* word = "\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5";

// A record's own time is the time the record before gave as its next:
// its text is kept and copied, not made again.
class RecordChannel {
 public:
  explicit RecordChannel(launch::Output& out) : out_(out) {}
  bool records_lost() const { return out_.file_failed(); }

  void record(double x, double t_next, double t, double y) {
    out_.record([&](launch::Line& line) {
      line.text(word).text(" x: ").fixed(x).text("; ");
      char* const t_next_start = line.end();
      line.fixed(t_next);
      char* const t_next_end = line.end();
      line.text("  ").fixed(t, t_text_).text(" ").text(word).text(" y: ").fixed(y).text("; \n");
      // Kept once t's text is copied, from the line it was written into.
      t_text_.keep(t_next, t_next_start, t_next_end);
    });
  }

 private:
  launch::Output& out_;
  // The text of the next record's t, this record's t_next.
  launch::KeptText t_text_;
};

// No mass and no drag here: only the launch can take the flight out of
// range.
constexpr launch::RunWords words = {"record",
                                    "the time step is too small for the height to fall below zero",
                                    "check the time step, the speed and the angle"};

int run(int argc, char** argv) {
  launch::Output out(program);
  if (const auto status = launch::answer_command_line(argc, argv, out, help().c_str(),
                                                      launch::step_limit,
                                                      {launch::summary_option})) {
    return *status;
  }
  const bool summary = launch::given(argc, argv, launch::summary_option);
  const auto values = launch::ask_at_console(out, launch::Drag::not_asked);
  if (!values) return out.finish(launch::exit_failure);
  launch::catch_stops(out.stop_flag());
  arctrace::Arc arc =
      arctrace::start_arc(*values, launch::derive_velocity(values->alf, values->v0));

  if (!out.open_file()) return launch::not_opened_status(out, words);
  RecordChannel channel(out);
  const launch::RunEnd end =
      arctrace::tabulate(arc, channel, {out.stop_flag(), launch::step_limit});
  out.close_file();
  const int status = launch::closing_status(out, end, words);
  if (summary && status == launch::exit_success) {
    return launch::tell_summary(out, *values, launch::Drag::not_asked,
                                arctrace::exact_landing(arc), words);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  launch::install_event_handlers();
  return launch::leave_console(run(argc, argv));
}
