// dragtrace: asks for a launch, integrates the flight under gravity and
// drag, traces each step on standard error, writes the trajectory to
// "myfile.txt" and starts the plotting front end.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "closing/closing.h"
#include "closing/summary.h"
#include "command_line/command_line.h"
#include "dialogue/dialogue.h"
#include "flight.h"
#include "help.h"
#include "landing.h"
#include "output/output.h"
#include "platform/stops.h"
#include "run_end/exit_status.h"
#include "run_end/step_limit.h"
#include "viewer.h"
#include "viewer_path.h"

namespace {

constexpr const char* program = "dragtrace";
// The run as always, with no viewer at the end: for batch runs.
constexpr const char* no_viewer = "--no-viewer";

using launch::Line;

// The trace lines go to standard error, the records to the file, and, where
// the run is summed up instead of traced, each record to the landing. Of the
// seven numbers a step traces, three were traced before: its xmi and x0 are
// the x0 and x1 of the step before, and the R line's x1 is the V line's.
// Their texts are kept and copied, not made again. A step's V line waits
// for its R line, so that the two are put together in one room.
class FlightChannels {
 public:
  FlightChannels(launch::Output& out, bool summed, const dragtrace::Flight& flight)
      : out_(out), summed_(summed), landing_(flight.x0, flight.y0, flight.st) {}

  // "Ri ": the start's previous position, whose x is the first xmi.
  void start(double xmi, double ymi) {
    if (summed_) return;
    out_.trace([&](Line& line) {
      line.text("Ri ").general(xmi, xmi_text_).text(" ").general(ymi).text("\n");
    });
  }
  void velocity(double xmi, double x0, double x1, double Vx) { velocity_ = {xmi, x0, x1, Vx}; }
  void position(double t, double x1, double y1) {
    if (summed_) return;
    const Velocity& v = velocity_;
    out_.trace(
        [&](Line& line) {
          line.text("V ").general(v.xmi, xmi_text_).text(" ").general(v.x0, x0_text_);
          // This x0 is the next step's xmi, this x1 its x0.
          xmi_text_ = x0_text_;
          line.text(" ").general(v.x1, x0_text_).text(" ").general(v.Vx).text("\n");
        },
        // The numbers taken by value: taken by reference, each would be
        // stored to memory first.
        [this, t, x1, y1](Line& line) {
          line.text("R ").general(t).text(" ").general(x1, x0_text_).text(" ").general(y1)
              .text("\n");
        });
  }
  void record(double x1, double y1) {
    out_.record([x1, y1](Line& line) { line.fixed(x1).text(" ").fixed(y1).text(" \n"); });
    // Only a run summed up needs its landing.
    if (summed_) landing_.add(x1, y1);
  }
  // Of a run summed up.
  launch::Landing landing() const { return landing_.landing(); }
  bool records_lost() const { return out_.file_write_failed(); }

 private:
  struct Velocity {
    double xmi, x0, x1, Vx;
  };

  launch::Output& out_;
  bool summed_;
  dragtrace::LandingRecipe landing_;
  Velocity velocity_{};
  // The texts of the next step's xmi and x0, the x0 and x1 traced last.
  launch::KeptText xmi_text_, x0_text_;
};

// One number of the console report, and what follows it.
void report(launch::Output& out, const char* label, double value, const char* end) {
  out.write_console([&](Line& line) { line.text(label).general(value).text(end); });
}

// The console report before the flight; its last item, the start time, has
// no line end, so the first trace line follows it on the same line.
void write_report(launch::Output& out, const dragtrace::Flight& f) {
  report(out, "", f.Vx, "\n");
  report(out, "", f.Vy, "\n");
  report(out, "", dragtrace::g, "\n");
  report(out, "Sily x: ", f.Fx, "\n");
  report(out, "", f.Fy, "\n");
  report(out, "Vremia : ", f.st, "\n");
  report(out, "", f.t, "");
}

// A viewer that cannot be started costs the run nothing: the file is
// complete, so only say so. Whether it was started: not after a stop,
// looked for the last time right before the start, once the display has
// been tried (a stop cuts that short, and is what is told).
bool offer_viewer(launch::Output& out) {
  const auto why = dragtrace::why_no_viewer();
  if (out.stop_asked()) return false;
  if (why) {
    out.tell(std::string("not starting the viewer ") + dragtrace::viewer_path + ": " + *why +
             "; the trajectory is in " + launch::Output::file_name);
    return false;
  }
  const auto start = dragtrace::start_viewer(dragtrace::viewer_path, out.stop_flag());
  // After a stop the stop is told: on Windows the same event may have
  // ended the viewer as it was being started.
  if (!start.started && !out.stop_asked()) {
    out.tell(std::string("could not start the viewer ") + dragtrace::viewer_path + ": " +
             start.reason);
  }
  return start.started;
}

constexpr launch::RunWords words = {"step", "the time step is too small to move the projectile",
                                    "check the time step, the mass and the drag"};

struct Flown {
  int status;
  bool plottable;
  launch::Landing landing;
};

// The flight with its trace and its file; the whole trace has been written
// out when this returns, before the viewer's window can appear.
Flown fly_and_write(launch::Output& out, dragtrace::Flight& flight, bool summed) {
  out.start_trace();
  if (!out.open_file()) return {launch::not_opened_status(out, words), false, {}};
  FlightChannels channels(out, summed, flight);
  channels.start(flight.xmi, flight.ymi);
  const launch::RunEnd end =
      dragtrace::fly(flight, channels, {out.stop_flag(), launch::step_limit});
  out.close_file();
  const int status = launch::closing_status(out, end, words);
  return {status, launch::plottable(end, out), channels.landing()};
}

// The run's end: the viewer unless it is not wanted, and a stop that comes
// while it is being started told after it.
int finish_flight(launch::Output& out, const Flown& flown, bool viewer_wanted) {
  if (!flown.plottable || !viewer_wanted) return flown.status;
  const bool started = offer_viewer(out);
  if (out.stop_asked()) return launch::late_stop_status(out, words, started);
  return flown.status;
}

int run(int argc, char** argv) {
  launch::Output out(program);
  if (const auto status =
          launch::answer_command_line(argc, argv, out, dragtrace::help().c_str(),
                                      launch::step_limit, {no_viewer, launch::summary_option})) {
    return *status;
  }
  const bool viewer_wanted = !launch::given(argc, argv, no_viewer);
  const bool summary = launch::given(argc, argv, launch::summary_option);
  const auto values = launch::ask_at_console(out, launch::Drag::asked);
  if (!values) return out.finish(launch::exit_failure);
  // From the last value read on, a stop is told and counted, the report's
  // time included.
  launch::catch_stops(out.stop_flag());
  dragtrace::Flight flight =
      dragtrace::start_flight(*values, launch::derive_velocity(values->alf, values->v0));
  write_report(out, flight);

  const Flown flown = fly_and_write(out, flight, summary);
  const int status = finish_flight(out, flown, viewer_wanted);
  // Only a run that ended well is summed up, after all else it says.
  if (summary && status == launch::exit_success) {
    return launch::tell_summary(out, *values, launch::Drag::asked, flown.landing, words);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  launch::install_event_handlers();
  return launch::leave_console(run(argc, argv));
}
