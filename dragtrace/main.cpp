// dragtrace: asks for a launch, integrates the flight under gravity and
// drag, traces each step on standard error, writes the trajectory to
// "myfile.txt" and starts the plotting front end.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "channels.h"
#include "command_line.h"
#include "dialogue.h"
#include "exit_status.h"
#include "flight.h"
#include "interruption.h"
#include "step_limit.h"
#include "viewer.h"
#include "viewer_path.h"

namespace {

constexpr const char* program = "dragtrace";
// The run as always, with no viewer at the end: for batch runs.
constexpr const char* no_viewer = "--no-viewer";

constexpr const char* help = R"(Usage: dragtrace
Flies a projectile under gravity and a drag force proportional to the speed
times the velocity, step by step, and writes the trajectory to myfile.txt
for a plotting program. Takes no values on the command line: it asks for
them at its prompts, in this order:
  Koordinata X0     horizontal start coordinate, m
  Koordinata Y0     start height, m
  Velocity V0       launch speed, m/s
  Shag po vremeni   time step, s
  ugol              elevation above the horizontal, degrees
  Dissipation       drag coefficient, kg/m
  massa             mass, kg

Standard output: the prompts and the report of the launch.
Standard error:   a trace of every step ("Ri", "V" and "R" lines), messages.
myfile.txt:       one line "x y " per step; each run replaces the file.
A flight still aloft after @step_limit@ steps is stopped there.
)"
#ifdef _WIN32
R"(At the end it starts Maxima's plotting front end, xmaxima, from where
Maxima is installed.
)"
#else
R"(At the end it starts the plotting front end, xmaxima (on Linux only where
there is a display).
)"
#endif
R"(
  --no-viewer run as always, but start no viewer (for batch runs)
)";

using launch::Line;

// The trace lines go to standard error, the records to the file.
class FlightChannels final : public dragtrace::FlightSink {
 public:
  FlightChannels(launch::Trace& trace, launch::TrajectoryFile& file)
      : trace_(trace), file_(file) {}

  void velocity(double xmi, double x0, double x1, double Vx) override {
    trace_.write([&](Line& line) {
      line.text("V ").general(xmi).text(" ").general(x0).text(" ").general(x1).text(" ")
          .general(Vx).text("\n");
    });
  }
  void position(double t, double x1, double y1) override {
    trace_.write([&](Line& line) {
      line.text("R ").general(t).text(" ").general(x1).text(" ").general(y1).text("\n");
    });
  }
  void record(double x1, double y1) override {
    file_.write([&](Line& line) { line.fixed(x1).text(" ").fixed(y1).text(" \n"); });
  }
  bool records_lost() const override { return file_.failed(); }

 private:
  launch::Trace& trace_;
  launch::TrajectoryFile& file_;
};

// One number of the console report, and what follows it.
void report(const char* label, double value, const char* end) {
  launch::write_console([&](Line& line) { line.text(label).general(value).text(end); });
}

// The console report before the flight; its last item, the start time, has
// no line end, so the first trace line follows it on the same line.
void write_report(const dragtrace::Flight& f) {
  report("", f.Vx, "\n");
  report("", f.Vy, "\n");
  report("", dragtrace::g, "\n");
  report("Sily x: ", f.Fx, "\n");
  report("", f.Fy, "\n");
  report("Vremia : ", f.st, "\n");
  report("", f.t, "");
}

// A viewer that cannot be started costs the run nothing: the file is
// complete, so only say so. Whether it was started: not after a stop,
// looked for the last time right before the start.
bool offer_viewer() {
  if (const auto why = dragtrace::why_no_viewer()) {
    launch::tell(program, std::string("not starting the viewer ") + dragtrace::viewer_path +
                              ": " + *why + "; the trajectory is in " +
                              launch::TrajectoryFile::name);
    return false;
  }
  if (launch::interruption != 0) return false;
  const auto start = dragtrace::start_viewer(dragtrace::viewer_path);
  if (!start.started) {
    launch::tell(program, std::string("could not start the viewer ") + dragtrace::viewer_path +
                              ": " + start.reason);
  }
  return start.started;
}

constexpr launch::RunWords words = {"step", "the time step is too small to move the projectile",
                                    "check the time step, the mass and the drag"};

struct Flown {
  int status;
  bool plottable;
  std::uint64_t records;
};

// The flight with its trace and its file; the whole trace has been written
// out when this returns, before the viewer's window can appear.
Flown fly_and_write(dragtrace::Flight& flight) {
  launch::Trace trace;
  launch::TrajectoryFile file;
  if (!file.open()) return {launch::not_opened_status(program, words), false, 0};
  trace.write([&](Line& line) {
    line.text("Ri ").general(flight.xmi).text(" ").general(flight.ymi).text("\n");
  });
  FlightChannels channels(trace, file);
  const launch::RunEnd end =
      dragtrace::fly(flight, channels, {launch::interruption, launch::step_limit});
  file.close();
  const int status = launch::closing_status(program, end, words, file);
  return {status, launch::plottable(end, file), file.records()};
}

}  // namespace

int main(int argc, char** argv) {
  launch::ignore_broken_pipes();
  if (const auto status = launch::answer_command_line(argc, argv, program, help,
                                                      launch::step_limit, no_viewer)) {
    return *status;
  }
  const bool viewer_wanted = argc == 1;  // else the command line is --no-viewer alone
  const auto values = launch::ask_at_console(program, launch::Drag::asked);
  if (!values) return launch::exit_failure;
  // From the last value read on, a stop is told and counted, the report's
  // time included.
  launch::catch_interruptions();
  dragtrace::Flight flight =
      dragtrace::start_flight(*values, launch::derive_velocity(values->alf, values->v0));
  write_report(flight);

  const Flown flown = fly_and_write(flight);
  if (!flown.plottable || !viewer_wanted) return flown.status;
  // A stop that comes while the viewer is being started is told after it.
  const bool started = offer_viewer();
  if (launch::interruption != 0) {
    return launch::late_stop_status(program, words, flown.records, started);
  }
  return flown.status;
}
