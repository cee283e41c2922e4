// --summary: the run as always, its file byte for byte, no trace, and one
// line at the end: the launch values, and the landing x, the flight time and
// the highest y, against the closed form (no drag) and the documents'
// recipe applied here to the run's own file (drag).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "end_to_end.h"
#include "printf_text.h"

namespace {

using namespace end_to_end;
using testing_support::printf_general;

constexpr double pi_ten_decimals = 3.1415926535;  // the programs' angle conversion

struct Launch {
  double x0, y0, v0, st, alf, n, m;
};

// The values asked for, in the dialogue's order.
std::vector<double> values_of(const Launch& l, bool drag) {
  if (drag) return {l.x0, l.y0, l.v0, l.st, l.alf, l.n, l.m};
  return {l.x0, l.y0, l.v0, l.st, l.alf};
}

std::string input_of(const Launch& l, bool drag) {
  std::string text;
  const std::vector<double> values = values_of(l, drag);
  for (const double v : values) {
    char number[40];
    std::snprintf(number, sizeof number, "%.17g ", v);
    text += number;
  }
  return text + "\n";
}

// "program: x0 y0 v0 st alf[ n m]: lands at x = ", the values read in "%g".
std::string head_of(const char* program, const Launch& l, bool drag) {
  std::string head = std::string(program) + ":";
  const std::vector<double> values = values_of(l, drag);
  for (const double v : values) head.append(" ").append(printf_general(v));
  return head + ": lands at x = ";
}

struct Figures {
  double x, t, top;
};

// The three numbers of a summary line that starts with head and is the only
// line of err.
Figures parse_summary(const std::string& err, const std::string& head) {
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.compare(0, head.size(), head), 0) << err;
  Figures f{NAN, NAN, NAN};
  char end[8] = {};
  const int read = std::sscanf(err.c_str() + std::min(head.size(), err.size()),
                               "%lf m after %lf s, highest y = %lf %2s", &f.x, &f.t, &f.top, end);
  EXPECT_EQ(read, 4) << err;
  EXPECT_EQ(std::string(end), "m") << err;
  EXPECT_EQ(err.back(), '\n') << err;
  return f;
}

// The drag-free flight, worked here in long double: landing time and x,
// highest y.
struct Exact {
  long double vx, t, x, top, t_top;
};
Exact closed_form(const Launch& l) {
  const long double alf1 = static_cast<long double>(l.alf) * pi_ten_decimals / 180;
  const long double vx = std::cos(alf1) * l.v0, vy = std::sin(alf1) * l.v0;
  const long double t = (vy + std::sqrt(vy * vy + 19.6L * l.y0)) / 9.8L;
  return {vx, t, l.x0 + vx * t, vy > 0 ? l.y0 + vy * vy / 19.6L : l.y0, std::max(0.0L, vy / 9.8L)};
}

// The README's recipe, on the file's printed numbers: the launch point in
// front, the line through the last two points, (points - 2 + f) * st.
Figures recipe(const std::string& file, const Launch& l) {
  std::vector<double> xs{l.x0}, ys{l.y0};
  std::istringstream in(file);
  for (double x, y; in >> x >> y;) {
    xs.push_back(x);
    ys.push_back(y);
  }
  const std::size_t k = xs.size();
  EXPECT_GE(k, 2u);
  const double f = ys[k - 2] / (ys[k - 2] - ys[k - 1]);
  return {xs[k - 2] + f * (xs[k - 1] - xs[k - 2]), (static_cast<double>(k) - 2 + f) * l.st,
          *std::max_element(ys.begin(), ys.end())};
}

RunOptions with(std::vector<std::string> arguments) {
  RunOptions options;
  options.arguments = std::move(arguments);
  return options;
}

// The run with the option against the same run without it: the same
// console, the same file, one line on standard error instead of the trace.
Ran summed_up(const std::string& program, const std::string& input,
              const std::vector<std::string>& arguments) {
  const Ran plain = run(program, input);
  const Ran summed = run(program, input, with(arguments));
  EXPECT_EQ(summed.outcome.status, 0) << input;
  EXPECT_EQ(summed.outcome.out, plain.outcome.out) << input;
  EXPECT_EQ(summed.file, plain.file) << input;
  EXPECT_EQ(lines_starting(summed.outcome.err, "R "), 0u) << input;
  return summed;
}

// Without drag, within the bounds the README gives for its recipes: the
// straight line lands early, by less than 2 steps, 2 vx st in x; the top is
// low by less than g st^2 / 8 + g st t / 2.
TEST(Summary, DragtraceWithoutDragAgainstTheClosedForm) {
  const Launch cases[] = {
      {0, 0, 20, 0.01, 45, 0, 1},      // from the ground
      {2, 30, 15, 0.001, 20, 0, 2},    // from a height
      {0, 20, 10, 0.01, -30, 0, 0.5},  // thrown downwards
      {1, 0.1, 3, 0.5, 0, 0, 1},       // one record: the first step is below ground
  };
  for (const Launch& l : cases) {
    const std::string input = input_of(l, true);
    const Ran r = summed_up(dragtrace, input, {"--summary", "--no-viewer"});
    const Figures s = parse_summary(r.outcome.err, head_of("dragtrace", l, true));
    const Exact e = closed_form(l);
    // The printed digits round by up to 5e-6 of the value.
    const auto slack = [](long double v) { return 5e-6L * std::fabs(v) + 1e-9L; };
    EXPECT_LE(s.t, e.t + slack(e.t)) << input;
    EXPECT_GT(s.t, e.t - 2 * l.st - slack(e.t)) << input;
    EXPECT_LE(std::fabs(s.x - e.x), 2 * std::fabs(e.vx) * l.st + slack(e.x)) << input;
    EXPECT_LE(s.top, e.top + slack(e.top)) << input;
    EXPECT_GE(s.top, e.top - 9.8L * l.st * (l.st / 8 + e.t_top / 2) - slack(e.top)) << input;
  }
  // Thrown down from the ground: landed at once, where it started.
  const Launch down{3, 0, 10, 0.01, -45, 0, 1};
  const Ran r = summed_up(dragtrace, input_of(down, true), {"--no-viewer", "--summary"});
  EXPECT_EQ(r.outcome.err, head_of("dragtrace", down, true) + "3 m after 0 s, highest y = 0 m\n");
}

TEST(Summary, DragtraceWithDragAgainstTheRecipeOnItsFile) {
  const Launch cases[] = {
      {0, 0, 25, 0.01, 35, 0.0057, 0.43},  // a football kick
      {0, 2.5, 50, 0.001, 5, 0.0017, 0.057},
      {-4, 12, 30, 0.05, 70, 0.01, 1.2},
      {0, 0, 1e5, 0.001, 45, 1, 0.1},  // drag so strong it falls almost straight
  };
  for (const Launch& l : cases) {
    const std::string input = input_of(l, true);
    const Ran r = summed_up(dragtrace, input, {"--summary", "--no-viewer"});
    const Figures s = parse_summary(r.outcome.err, head_of("dragtrace", l, true));
    const Figures f = recipe(r.file, l);
    // Six digits against the file's 1e-6 m: within a digit of the sixth.
    const auto close = [](double a, double b) {
      return std::fabs(a - b) <= 1e-5 * std::fabs(b) + 2e-6;
    };
    EXPECT_TRUE(close(s.x, f.x)) << input << s.x << " " << f.x;
    EXPECT_TRUE(close(s.t, f.t)) << input << s.t << " " << f.t;
    EXPECT_TRUE(close(s.top, f.top)) << input << s.top << " " << f.top;
  }
}

// The closed form's figures, to the printed digits.
TEST(Summary, ArctraceIsTheClosedForm) {
  const Launch cases[] = {
      {0, 0, 20, 0.01, 45, 0, 0},    // from the ground
      {3, 50, 12, 0.125, 30, 0, 0},  // from a height
      {0, 10, 5, 0.01, -30, 0, 0},   // thrown downwards
      {0, 0, 3, 0.1, 45, 0, 0},      // lands before its one record at t = 1
      {0, -1, 10, 0.1, 60, 0, 0},    // from a pit, up over its edge
  };
  for (const Launch& l : cases) {
    const std::string input = input_of(l, false);
    const Ran r = summed_up(arctrace, input, {"--summary"});
    const Exact e = closed_form(l);
    EXPECT_EQ(r.outcome.err, head_of("arctrace", l, false) +
                                 printf_general(static_cast<double>(e.x)) + " m after " +
                                 printf_general(static_cast<double>(e.t)) + " s, highest y = " +
                                 printf_general(static_cast<double>(e.top)) + " m\n")
        << input;
  }
}

// A launch below ground that never comes up: landed where it started,
// after 0 s, and its top below zero says so. dragtrace's one record is
// below ground too; the line through it and the launch point would cross
// y = 0 behind the launch.
TEST(Summary, StartBelowGroundLandsWhereItStarts) {
  const Launch drag{5, -1, 1, 0.01, -10, 0, 1};
  const Ran d = summed_up(dragtrace, input_of(drag, true), {"--summary", "--no-viewer"});
  EXPECT_EQ(d.outcome.err, head_of("dragtrace", drag, true) + "5 m after 0 s, highest y = -1 m\n");
  const Launch arc{5, -1, 2, 0.01, 90, 0, 0};  // up to -1 + 4 / 19.6
  const Ran a = summed_up(arctrace, input_of(arc, false), {"--summary"});
  EXPECT_EQ(a.outcome.err, head_of("arctrace", arc, false) + "5 m after 0 s, highest y = " +
                               printf_general(-1 + 4 / 19.6) + " m\n");
}

// A run that fails says what it always says, and nothing more.
TEST(Summary, NoLineForARunThatFailed) {
  struct Case {
    const std::string* program;
    const char* input;
    const char* message;
  };
  const Case cases[] = {
      {&dragtrace, "0 0 10 0.1 x 0 1\n", "dragtrace: \"ugol\" needs a number, got \"x\"\n"},
      {&dragtrace, "0 0 10 0.1 45 0.1 0\n", "(a record is not finite)"},
      {&arctrace, "0 0 10 0 45\n", "arctrace: the time step is too small"},
  };
  for (const Case& c : cases) {
    const Ran plain = run(*c.program, c.input);
    const std::vector<std::string> arguments =
        c.program == &dragtrace ? std::vector<std::string>{"--no-viewer", "--summary"}
                                : std::vector<std::string>{"--summary"};
    const Ran r = run(*c.program, c.input, with(arguments));
    EXPECT_EQ(r.outcome.status, 1) << c.input;
    EXPECT_NE(r.outcome.err.find(c.message), std::string::npos) << r.outcome.err;
    EXPECT_EQ(r.outcome.err.find("lands at"), std::string::npos) << r.outcome.err;
    EXPECT_EQ(r.file, plain.file) << c.input;
  }
  const Ran limit =
      run(DRAGTRACE_SHORT_LIMIT_PATH, "0 0 10 1e-200 45 0.1 1\n", with({"--summary"}));
  EXPECT_EQ(limit.outcome.status, 1);
  EXPECT_EQ(limit.outcome.err,
            "dragtrace: stopped after 1000 steps: the projectile has not landed; a larger time "
            "step ends the flight sooner\n");
}

#ifndef _WIN32
// The line is the run's answer: one that cannot be written fails the run,
// as a trace that cannot be written does.
TEST(Summary, ALineThatCannotBeWrittenFails) {
  RunOptions options = with({"--summary"});
  options.error_to = "/dev/full";
  EXPECT_EQ(run(arctrace, "0 0 10 0.1 45\n", options).outcome.status, 1);
  options.arguments = {};
  EXPECT_EQ(run(arctrace, "0 0 10 0.1 45\n", options).outcome.status, 0);  // says nothing
}
#endif

// With the viewer: the line comes after everything else the run says.
TEST(Summary, TheLastLineAfterTheViewer) {
  const Launch l{0, 0, 20, 0.01, 45, 0, 1};
  const Ran r = run(dragtrace, input_of(l, true), with({"--summary"}));
  EXPECT_EQ(r.outcome.status, 0);
  EXPECT_EQ(r.outcome.err.rfind(head_of("dragtrace", l, true), 0), 0u) << r.outcome.err;
  parse_summary(r.outcome.err, head_of("dragtrace", l, true));
}

}  // namespace
