// arctrace: asks for a launch and writes the drag-free trajectory to
// "myfile.txt", one labelled line per time point.
#include <cstdio>
#include <optional>

#include "arc.h"
#include "closing/closing.h"
#include "closing/summary.h"
#include "command_line/command_line.h"
#include "dialogue/dialogue.h"
#include "help.h"
#include "output/output.h"
#include "platform/stops.h"
#include "run_end/exit_status.h"
#include "run_end/step_limit.h"

namespace {

constexpr const char* program = "arctrace";

// The label of both halves of a record, in Windows-1251, as the plotting
// scripts that read the file expect it.
constexpr const char* word = "\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5";

// A record's own time is the time the record before gave as its next:
// its text is kept and copied, not made again.
class RecordChannel {
 public:
  explicit RecordChannel(launch::Output& out) : out_(out) {}
  bool records_lost() const { return out_.file_write_failed(); }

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
  if (const auto status = launch::answer_command_line(argc, argv, out, arctrace::help().c_str(),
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
