// arctrace: asks for a launch and writes the drag-free trajectory to
// "myfile.txt", one labelled line per time point.
#include <cstdio>
#include <optional>
#include <string>

#include "arc.h"
#include "channels.h"
#include "command_line.h"
#include "dialogue.h"
#include "exit_status.h"
#include "interruption.h"
#include "step_limit.h"

namespace {

constexpr const char* program = "arctrace";

constexpr const char* help = R"(Usage: arctrace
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
)"
#ifdef _WIN32
R"(                  a word in Russian (code page 1251); each run replaces the
                  file.
)"
#else
R"(                  a word in Windows-1251 (iconv -f CP1251 myfile.txt shows
                  it); each run replaces the file.
)"
#endif
R"(A flight still aloft after @step_limit@ records is stopped there.

)";

// The label of both halves of a record, in Windows-1251, as the plotting
// scripts that read the file expect it.
constexpr const char* word = "\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5";

class RecordChannel final : public arctrace::ArcSink {
 public:
  explicit RecordChannel(launch::TrajectoryFile& file) : file_(file) {}
  bool records_lost() const override { return file_.failed(); }

  void record(double x, double t_next, double t, double y) override {
    file_.write([&](launch::Line& line) {
      line.text(word).text(" x: ").fixed(x).text("; ").fixed(t_next).text("  ").fixed(t)
          .text(" ").text(word).text(" y: ").fixed(y).text("; \n");
    });
  }

 private:
  launch::TrajectoryFile& file_;
};

// No mass and no drag here: only the launch can take the flight out of
// range.
constexpr launch::RunWords words = {"record", "the time step is too small to advance the time",
                                    "check the time step, the speed and the angle"};

}  // namespace

int main(int argc, char** argv) {
  launch::ignore_broken_pipes();
  if (const auto status =
          launch::answer_command_line(argc, argv, program, help, launch::step_limit)) {
    return *status;
  }
  const auto values = launch::ask_at_console(program, launch::Drag::not_asked);
  if (!values) return launch::exit_failure;
  launch::catch_interruptions();
  arctrace::Arc arc =
      arctrace::start_arc(*values, launch::derive_velocity(values->alf, values->v0));

  launch::TrajectoryFile file;
  if (!file.open()) return launch::not_opened_status(program, words);
  RecordChannel channel(file);
  const launch::RunEnd end =
      arctrace::tabulate(arc, channel, {launch::interruption, launch::step_limit});
  file.close();
  return launch::closing_status(program, end, words, file);
}
