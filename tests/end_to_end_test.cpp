// The real programs, run with piped input in a folder of their own; every
// byte of standard output, standard error and "myfile.txt" is compared.
#ifndef _WIN32
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "printf_text.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::Outcome;
using testing_support::printf_fixed;
using testing_support::printf_general;
using testing_support::read_file;
using testing_support::ScratchDir;
using testing_support::write_file;

const std::string dragtrace = DRAGTRACE_PATH;
const std::string arctrace = ARCTRACE_PATH;

const std::string drag_prompts =
    "Koordinata X0 Koordinata Y0 Velocity V0 Shag po vremeni ugol Dissipationmassa";
const std::string arc_prompts =
    "Koordinata X0 Koordinata Y0 Velocity V0 Shag po vremeni ugol ";
const std::string word = "\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5";

// Peak memory means something only without the sanitizers, whose shadow
// memory is larger than the programs' own and differs between machines.
#if defined(DRAGTRACE_SANITIZED) || defined(_WIN32)
constexpr bool memory_is_measured = false;
#else
constexpr bool memory_is_measured = true;
#endif

// The name a program's messages start with.
std::string name_of(const std::string* program) {
  return program == &dragtrace ? "dragtrace" : "arctrace";
}

#ifdef _WIN32
// The text with each CR LF as the LF it was written as; a lone LF or CR
// fails the test.
std::string from_text_mode(const std::string& text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    EXPECT_FALSE(text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')))
        << "a line end that is not CR LF at byte " << i;
    lines.push_back(text[i]);
  }
  return lines;
}
#endif

struct Ran {
  Outcome outcome;
  std::string file;
};

Ran run(const std::string& program, const std::string& input, const ScratchDir& dir,
        testing_support::RunOptions options = {}) {
  // The quiet viewer opens no window, so any display will do; without one,
  // dragtrace would say that it starts no viewer.
  options.environment.push_back("DISPLAY=:0");
  Ran r{testing_support::run_program(program, input, dir.path(), options), {}};
  // Only a file the program made is read: not a directory or a link to a
  // device put there by the test.
  if (fs::is_regular_file(fs::symlink_status(dir / "myfile.txt"))) {
    r.file = read_file(dir / "myfile.txt");
  }
#ifdef _WIN32
  // Text mode: every line end on the console and in the file is CR LF.
  for (std::string* text : {&r.outcome.out, &r.outcome.err, &r.file}) {
    *text = from_text_mode(*text);
  }
#endif
  return r;
}

Ran run(const std::string& program, const std::string& input,
        const testing_support::RunOptions& options = {}) {
  ScratchDir dir;
  return run(program, input, dir, options);
}

// Counts the lines of text that begin with prefix.
std::size_t lines_starting(const std::string& text, const std::string& prefix) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    if (text.compare(at, prefix.size(), prefix) == 0) ++count;
    if (text.find('\n', at) == std::string::npos) break;
  }
  return count;
}

// A small second model of the drag flight, formatted by the C library.
struct Expected {
  std::string out, err, file;
};

Expected drag_model(double x0, double y0, double v0, double st, double alf, double n,
                    double m) {
  auto g6 = printf_general;
  const double g = -9.8, alf1 = alf * 3.1415926535 / 180;
  double Vx = std::cos(alf1) * v0, Vy = std::sin(alf1) * v0, t = 0;
  double Fx = (-n * v0) * Vx, Fy = m * g - (n * v0) * Vy;
  double ymi = y0 - st * Vy, xmi = x0 - st * Vx;
  Expected e;
  e.out = drag_prompts + g6(Vx) + "\n" + g6(Vy) + "\n" + g6(g) + "\nSily x: " + g6(Fx) +
          "\n" + g6(Fy) + "\nVremia : " + g6(st) + "\n" + g6(t);
  e.err = "Ri " + g6(xmi) + " " + g6(ymi) + "\n";
  double y1;
  do {
    t += st;
    const double x1 = (x0 + x0 - xmi) + ((st * Fx) * st) / m;
    y1 = (y0 + y0 - ymi) + ((st * Fy) * st) / m;
    Vy = (y1 - ymi) / (st + st);
    Vx = (x1 - xmi) / (st + st);
    v0 = std::sqrt(Vx * Vx + Vy * Vy);
    e.err += "V " + g6(xmi) + " " + g6(x0) + " " + g6(x1) + " " + g6(Vx) + "\n";
    Fx = -n * v0 * Vx;
    Fy = m * g - n * v0 * Vy;
    ymi = y0, y0 = y1, xmi = x0, x0 = x1;
    e.err += "R " + g6(t) + " " + g6(x1) + " " + g6(y1) + "\n";
    e.file += printf_fixed(x1) + " " + printf_fixed(y1) + " \n";
  } while (y1 >= 0);
  return e;
}

// Worked by hand: level launch at 10 m/s from 10 m, half-second steps, no
// drag. x gains 5 m a step; y loses 2.45, 4.9, 7.35 m.
TEST(Dragtrace, LevelLaunchWithoutDragByHand) {
  const Ran r = run(dragtrace, "0 10 10 0.5 0 0 1\n");
  EXPECT_EQ(r.outcome.status, 0);
  EXPECT_EQ(r.outcome.out, drag_prompts + "10\n0\n-9.8\nSily x: -0\n-9.8\nVremia : 0.5\n0");
  EXPECT_EQ(r.outcome.err,
            "Ri -5 10\n"
            "V -5 0 5 10\nR 0.5 5 7.55\n"
            "V 0 5 10 10\nR 1 10 2.65\n"
            "V 5 10 15 10\nR 1.5 15 -4.7\n");
  EXPECT_EQ(r.file, "5.000000 7.550000 \n10.000000 2.650000 \n15.000000 -4.700000 \n");
}

// Worked by hand: with drag, and the first step already below ground.
// Fx = -(0.1 * 10) * 10 = -10; x1 = 2 * 0 - (-1) + 0.01 * -10 = 0.9.
TEST(Dragtrace, FirstStepBelowGroundGivesOneRecord) {
  const Ran r = run(dragtrace, "0 0 10 0.1 0 0.1 1\n");
  EXPECT_EQ(r.outcome.status, 0);
  EXPECT_EQ(r.outcome.out, drag_prompts + "10\n0\n-9.8\nSily x: -10\n-9.8\nVremia : 0.1\n0");
  EXPECT_EQ(r.outcome.err, "Ri -1 0\nV -1 0 0.9 9.5\nR 0.1 0.9 -0.098\n");
  EXPECT_EQ(r.file, "0.900000 -0.098000 \n");
}

TEST(Dragtrace, AgreesWithASecondModel) {
  struct Case {
    const char* input;
    double x0, y0, v0, st, alf, n, m;
  };
  const Case cases[] = {
      {"0 0 10 0.1 45 0.1 1", 0, 0, 10, 0.1, 45, 0.1, 1},
      {"1.5 2 35 0.01 60 0.02 0.5", 1.5, 2, 35, 0.01, 60, 0.02, 0.5},
      {"0 0 10 0.01 90 0 1", 0, 0, 10, 0.01, 90, 0, 1},  // tiny Vx drift
      {"0 100 20 0.05 -30 0.01 2", 0, 100, 20, 0.05, -30, 0.01, 2},
      {"0 0 -20 0.05 30 0.01 2", 0, 0, -20, 0.05, 30, 0.01, 2},
      {"5e2 1.5E+1 2.5e1 1e-2 4.5e1 1E-3 1e0", 500, 15, 25, 0.01, 45, 0.001, 1},
      {"+1 .5 20. 0.1 45 0 1", 1, 0.5, 20, 0.1, 45, 0, 1},
  };
  for (const Case& c : cases) {
    const Expected e = drag_model(c.x0, c.y0, c.v0, c.st, c.alf, c.n, c.m);
    const Ran r = run(dragtrace, std::string(c.input) + "\n");
    EXPECT_EQ(r.outcome.status, 0) << c.input;
    EXPECT_EQ(r.outcome.out, e.out) << c.input;
    EXPECT_EQ(r.outcome.err, e.err) << c.input;
    EXPECT_EQ(r.file, e.file) << c.input;
  }
}

TEST(Dragtrace, EdgeCasesOfTheFlight) {
  const Ran up = run(dragtrace, "0 0 10 0.01 90 0 1\n");
  EXPECT_EQ(up.outcome.out.substr(drag_prompts.size()), "4.48966e-010\n10\n-9.8\n"
            "Sily x: -0\n-9.8\nVremia : 0.01\n0");

  const Ran still = run(dragtrace, "0 5 10 0 45 0.1 1\n");
  EXPECT_EQ(still.file, "0.000000 5.000000 \nnan nan \n");

  // y1 = ((0.1 * Fy) * 0.1) / 0 with Fy < 0.
  const Ran massless = run(dragtrace, "0 0 10 0.1 45 0.1 0\n");
  EXPECT_EQ(massless.file, "-inf -inf \n");
}

TEST(Dragtrace, TheSameValuesTypedAnyWay) {
  const Ran one_line = run(dragtrace, "0 0 10 0.1 45 0.1 1\n");
  for (const char* input : {"0\n0\n10\n0.1\n45\n0.1\n1\n", "0\r\n0\r\n10\r\n0.1\r\n45\r\n0.1\r\n1\r\n",
                            "  0\t0\n\n10 0.1\n45 0.1 1 and more text", "0 0 10 0.1 45 0.1 1"}) {
    const Ran r = run(dragtrace, input);
    EXPECT_EQ(r.outcome.status, 0) << input;
    EXPECT_EQ(r.outcome.out, one_line.outcome.out) << input;
    EXPECT_EQ(r.outcome.err, one_line.outcome.err) << input;
    EXPECT_EQ(r.file, one_line.file) << input;
  }
}

TEST(Dragtrace, StepTooSmallToMoveStops) {
  const Ran r = run(dragtrace, "0 1e17 0 1e-10 0 0 1\n");
  EXPECT_EQ(r.outcome.status, 1);
  EXPECT_EQ(r.file, "0.000000 100000000000000000.000000 \n");
  EXPECT_EQ(r.outcome.err,
            "Ri 0 1e+017\nV 0 0 0 0\nR 1e-010 0 1e+017\n"
            "dragtrace: the time step is too small to move the projectile; "
            "stopped after 1 step\n");
}

TEST(Arctrace, LaunchAt45DegreesByHand) {
  // vx = vy = 10 / sqrt(2) = 7.0710678; y = x - 4.9 t^2.
  const Ran r = run(arctrace, "0 0 10 0.5 45\n");
  EXPECT_EQ(r.outcome.status, 0);
  EXPECT_EQ(r.outcome.out, arc_prompts);
  EXPECT_EQ(r.outcome.err, "");
  EXPECT_EQ(r.file, word + " x: 7.071068; 1.500000  1.000000 " + word + " y: 2.171068; \n" +
                        word + " x: 10.606602; 2.000000  1.500000 " + word + " y: -0.418398; \n");
}

// The closed form, formatted by the C library: the file of arctrace.
std::string arc_model(double x0, double y0, double v0, double st, double alf) {
  const double alf1 = alf * 3.1415926535 / 180, vx = std::cos(alf1) * v0,
               vy = std::sin(alf1) * v0;
  std::string expected;
  double y;
  double t = 1;
  do {
    const double x = vx * t + x0;
    y = (vy * t + y0) - ((t * 9.8) * t) * 0.5;
    expected += word + " x: " + printf_fixed(x) + "; " + printf_fixed(st + t) + "  " +
                printf_fixed(t) + " " + word + " y: " + printf_fixed(y) + "; \n";
    t = st + t;
  } while (y >= 0);
  return expected;
}

TEST(Arctrace, AgreesWithTheClosedForm) {
  const Ran r = run(arctrace, "3 50 12 0.125 30\n");
  EXPECT_EQ(r.outcome.status, 0);
  EXPECT_EQ(r.file, arc_model(3, 50, 12, 0.125, 30));
}

// The number of the first line of a file that holds "nan" or "inf".
std::size_t first_line_not_finite(const std::string& file) {
  std::size_t number = 1;
  for (std::size_t at = 0; at < file.size(); ++number) {
    const std::size_t end = file.find('\n', at);
    const std::string line = file.substr(at, end - at);
    if (line.find("nan") != std::string::npos || line.find("inf") != std::string::npos) {
      return number;
    }
    at = end + 1;
  }
  return 0;
}

// The records are written as they always were; the run then says where the
// numbers left their range, and fails.
TEST(BothPrograms, RecordsThatAreNotFiniteAreReported) {
  struct Case {
    const char* input;
    double x0, y0, v0, st, alf, n, m;
  };
  const Case drag_cases[] = {
      {"0 5 10 0 45 0.1 1", 0, 5, 10, 0, 45, 0.1, 1},        // time step 0
      {"0 0 10 0.1 45 0.1 0", 0, 0, 10, 0.1, 45, 0.1, 0},    // mass 0
      {"0 0 10 0.1 45 0.1 -1", 0, 0, 10, 0.1, 45, 0.1, -1},  // negative mass
      {"0 0 10 0.1 1e308 0.1 1", 0, 0, 10, 0.1, 1e308, 0.1, 1},
  };
  for (const Case& c : drag_cases) {
    const Expected e = drag_model(c.x0, c.y0, c.v0, c.st, c.alf, c.n, c.m);
    const std::size_t first = first_line_not_finite(e.file);
    ASSERT_NE(first, 0u) << c.input;
    const Ran r = run(dragtrace, std::string(c.input) + "\n");
    EXPECT_EQ(r.outcome.status, 1) << c.input;
    EXPECT_EQ(r.file, e.file) << c.input;
    EXPECT_EQ(r.outcome.err, e.err + "dragtrace: the flight left the range of numbers at step " +
                                 std::to_string(first) +
                                 " (a record is not finite); check the time step, the mass "
                                 "and the drag\n")
        << c.input;
  }
  const Ran arc = run(arctrace, "0 0 10 0.1 1e308\n");
  EXPECT_EQ(arc.outcome.status, 1);
  EXPECT_EQ(arc.file, arc_model(0, 0, 10, 0.1, 1e308));
  EXPECT_EQ(arc.outcome.err,
            "arctrace: the flight left the range of numbers at record 1 (a record is not "
            "finite); check the time step, the speed and the angle\n");
}

// Launches that cannot end, in builds whose limit is 1000 passes (the
// shipped programs stop after 100000000, as --help says): gravity's share of
// a step underflows, the time step cannot be told from zero beside 1, or the
// speed outruns gravity for longer than any run.
TEST(BothPrograms, StopAtTheStepLimit) {
  const std::string ending =
      ": the projectile has not landed; a larger time step ends the flight sooner\n";
  const Ran drag = run(DRAGTRACE_SHORT_LIMIT_PATH, "0 0 10 1e-200 45 0.1 1\n");
  EXPECT_EQ(drag.outcome.status, 1);
  EXPECT_EQ(lines_starting(drag.file, ""), 1000u);
  EXPECT_EQ(drag.file.back(), '\n');
  EXPECT_EQ(lines_starting(drag.outcome.err, "R "), 1000u);
  const std::string drag_message = "dragtrace: stopped after 1000 steps" + ending;
  ASSERT_GE(drag.outcome.err.size(), drag_message.size());
  EXPECT_EQ(drag.outcome.err.substr(drag.outcome.err.size() - drag_message.size()), drag_message);

  for (const char* input : {"0 0 10 1e-15 45\n", "0 0 1e300 1 45\n"}) {
    const Ran arc = run(ARCTRACE_SHORT_LIMIT_PATH, input);
    EXPECT_EQ(arc.outcome.status, 1) << input;
    EXPECT_EQ(lines_starting(arc.file, word), 1000u) << input;
    EXPECT_EQ(arc.outcome.err, "arctrace: stopped after 1000 records" + ending) << input;
  }

  for (const std::string* program : {&dragtrace, &arctrace}) {
    testing_support::RunOptions help;
    help.arguments = {"--help"};
    EXPECT_NE(run(*program, "", help).outcome.out.find("after 100000000 "), std::string::npos);
  }
}

TEST(Arctrace, TimeStepThatDoesNotAdvanceStops) {
  const Ran r = run(arctrace, "0 0 10 0 45\n");
  EXPECT_EQ(r.outcome.status, 1);
  EXPECT_EQ(r.file, word + " x: 7.071068; 1.000000  1.000000 " + word + " y: 2.171068; \n");
  EXPECT_EQ(r.outcome.err,
            "arctrace: the time step is too small to advance the time; stopped after 1 record\n");
}

TEST(BothPrograms, ShareTheFirstFivePrompts) {
  EXPECT_EQ(drag_prompts.substr(0, arc_prompts.size()), arc_prompts);
  EXPECT_EQ(run(arctrace, "").outcome.out, "Koordinata X0 ");
  EXPECT_EQ(run(dragtrace, "1 2 3 4 5").outcome.out, arc_prompts + "Dissipation");
}

// The prompts up to and including the one for value i.
std::string prompts_through(std::size_t i) {
  static const char* const prompts[] = {"Koordinata X0 ", "Koordinata Y0 ", "Velocity V0 ",
                                        "Shag po vremeni ", "ugol ", "Dissipation", "massa"};
  std::string shown;
  for (std::size_t k = 0; k <= i; ++k) shown += prompts[k];
  return shown;
}

// The first bytes of an input, in hexadecimal, to name a failing case.
std::string hex_start(const std::string& input) {
  std::string hex;
  for (std::size_t i = 0; i < input.size() && i < 16; ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02X ", static_cast<unsigned char>(input[i]));
    hex += byte;
  }
  return hex + "(" + std::to_string(input.size()) + " bytes)";
}

struct BadInput {
  const std::string* program;
  std::string input;
  std::size_t prompt;   // the value that is missing: 0 for "Koordinata X0"
  std::string message;  // after "<program>: "
};

std::vector<BadInput> bad_inputs() {
  const std::string x0 = "\"Koordinata X0\"", y0 = "\"Koordinata Y0\"";
  const std::string megabytes_of_a(5 << 20, 'a'), megabytes_of_1(5 << 20, '1');
  std::vector<BadInput> cases = {
      {&dragtrace, "", 0, "input ended before a value for " + x0},
      {&dragtrace, "abc", 0, x0 + " needs a number, got \"abc\""},
      {&dragtrace, "1 2 abc", 2, "\"Velocity V0\" needs a number, got \"abc\""},
      {&dragtrace, "1e999", 0, x0 + " needs a number within the range of a double, got \"1e999\""},
      {&dragtrace, "-1e999", 0, x0 + " needs a number within the range of a double, got \"-1e999\""},
      {&dragtrace, "1 2 3 4 5 1e x", 5, "\"Dissipation\" needs a number, got \"1e\""},
      {&dragtrace, "1e+", 0, x0 + " needs a number, got \"1e+\""},
      {&dragtrace, "12abc", 0, x0 + " needs a number, got \"12abc\""},
      {&dragtrace, "0x1A", 0, x0 + " needs a number, got \"0x1A\""},
      {&dragtrace, "nan", 0, x0 + " needs a number, got \"nan\""},
      {&dragtrace, "inf 1", 0, x0 + " needs a number, got \"inf\""},
      {&dragtrace, "-inf", 0, x0 + " needs a number, got \"-inf\""},
      {&arctrace, "1,5", 0, x0 + " needs a number, got \"1,5\""},
      // A number ends where its text ends, at the first, a middle and the
      // last prompt.
      {&dragtrace, "1kg 0 10 0.1 45 0.1 1", 0, x0 + " needs a number, got \"1kg\""},
      {&dragtrace, "0 0 10 0,1 45 0.1 1", 3, "\"Shag po vremeni\" needs a number, got \"0,1\""},
      {&arctrace, "0 0 10 0.1 0.1.5", 4, "\"ugol\" needs a number, got \"0.1.5\""},
      {&dragtrace, "0 0 10 0.1 45 0.1 1,5", 6, "\"massa\" needs a number, got \"1,5\""},
      {&dragtrace, "0 0 10 0.1 45 0x10 1", 5, "\"Dissipation\" needs a number, got \"0x10\""},
      {&dragtrace, "+ 1", 0, x0 + " needs a number, got \"+\""},
      {&dragtrace, "-", 0, x0 + " needs a number, got \"-\""},
      {&dragtrace, "--1", 0, x0 + " needs a number, got \"--1\""},
      {&arctrace, "+-1", 0, x0 + " needs a number, got \"+-1\""},
      {&dragtrace, "\x07\x1b[31m", 0, x0 + " needs a number, got \"\\x07\\x1B[31m\""},
      {&dragtrace, std::string("1\0" "5 3", 5), 0, x0 + " needs a number, got \"1\\x005\""},
      {&dragtrace, "\xff\xfe", 0, x0 + " needs a number, got \"\\xFF\\xFE\""},
      {&dragtrace, "\xEF\xBB\xBF" "1 2", 0, x0 + " needs a number, got \"\\xEF\\xBB\\xBF1\""},
      {&arctrace, "\xD9\xA1\xD9\xA2", 0, x0 + " needs a number, got \"\\xD9\\xA1\\xD9\\xA2\""},
      {&dragtrace, "1 \xEF\xBC\x91", 1, y0 + " needs a number, got \"\\xEF\\xBC\\x91\""},
      {&dragtrace, megabytes_of_a, 0,
       x0 + " needs a number, got \"" + std::string(40, 'a') + "...\""},
      {&arctrace, megabytes_of_1, 0,
       x0 + " needs a number of at most 4096 characters, got \"" + std::string(40, '1') + "...\""},
  };
  // The end of input at every prompt.
  const char* names[] = {"Koordinata X0", "Koordinata Y0", "Velocity V0", "Shag po vremeni",
                         "ugol", "Dissipation", "massa"};
  for (std::size_t i = 0; i < 7; ++i) {
    std::string typed;
    for (std::size_t k = 0; k < i; ++k) typed += "1\n";
    const std::string message = "input ended before a value for \"" + std::string(names[i]) + "\"";
    cases.push_back({&dragtrace, typed, i, message});
    if (i < 5) cases.push_back({&arctrace, typed, i, message});
  }
  return cases;
}

// Each case: status 1 at once, one line naming the program and the prompt,
// no more than the prompts on the console, the old file as it was, and
// little memory.
TEST(BothPrograms, BadInputStopsAtOnceAndLeavesTheFileAlone) {
  for (const BadInput& c : bad_inputs()) {
    const std::string name = name_of(c.program);
    const std::string shown = name + " given " + hex_start(c.input);
    ScratchDir dir;
    write_file(dir / "myfile.txt", "old plot");
    // A bad value typed at the keyboard, the line ended with Return, comes
    // through a pipe left open: the program must not wait for more. An
    // input that ends, or one too large for a pipe, comes from a file.
    const bool typed = c.input.size() < 4096 && c.message.rfind("input ended", 0) != 0;
    testing_support::RunOptions options;
    options.keep_input_open = typed;
    options.measure_memory = memory_is_measured;
    const Ran r = run(*c.program, typed ? c.input + "\n" : c.input, dir, options);
    EXPECT_EQ(r.outcome.status, 1) << shown;
    EXPECT_EQ(r.outcome.out, prompts_through(c.prompt)) << shown;
    EXPECT_EQ(r.outcome.err, name + ": " + c.message + "\n") << shown;
    EXPECT_EQ(r.file, "old plot") << shown;
    if (memory_is_measured) {
      EXPECT_GT(r.outcome.peak_kib, 0) << shown;
      EXPECT_LT(r.outcome.peak_kib, 8 * 1024) << shown;
    }
  }
}

TEST(BothPrograms, CommandLine) {
  for (const std::string* program : {&dragtrace, &arctrace}) {
    const std::string name = name_of(program);
    testing_support::RunOptions help, version, values;
    help.arguments = {"--help"};
    version.arguments = {"--version"};
    const Ran helped = run(*program, "", help);
    EXPECT_EQ(helped.outcome.status, 0);
    EXPECT_EQ(helped.outcome.out.rfind("Usage: " + name + "\n", 0), 0u);
    for (const char* line : {"  Koordinata X0     horizontal start coordinate, m\n",
                             "  ugol              elevation above the horizontal, degrees\n"}) {
      EXPECT_NE(helped.outcome.out.find(line), std::string::npos) << line;
    }
    EXPECT_NE(helped.outcome.out.find("See " + name + "(1)."), std::string::npos);
    EXPECT_EQ(helped.outcome.err, "");

    const Ran told = run(*program, "", version);
    EXPECT_EQ(told.outcome.status, 0);
    EXPECT_EQ(told.outcome.out, name + " " + DRAGTRACE_VERSION + "\n");

    // Anything but one of the options alone is refused, naming the first
    // argument too many.
    const std::vector<std::pair<std::vector<std::string>, std::string>> refusals = {
        {{"0", "0", "10"}, "0"}, {{"--help", "extra"}, "extra"}, {{"--version", "--bogus"}, "--bogus"}};
    for (const auto& [arguments, named] : refusals) {
      ScratchDir dir;
      write_file(dir / "myfile.txt", "old plot");
      values.arguments = arguments;
      const Ran refused = run(*program, "0 0 10 0.1 45 0.1 1\n", dir, values);
      EXPECT_EQ(refused.outcome.status, 2) << named;
      EXPECT_EQ(refused.outcome.out, "") << named;
      EXPECT_EQ(refused.outcome.err,
                name + ": unexpected argument \"" + named +
                    "\"; it asks for its values at the prompts (see --help)\n");
      EXPECT_EQ(refused.file, "old plot") << named;
    }
  }
}

TEST(BothPrograms, ReplaceAnOldFile) {
  ScratchDir dir;
  write_file(dir / "myfile.txt", std::string(10000, 'o'));
  EXPECT_EQ(run(dragtrace, "0 0 10 0.1 0 0.1 1\n", dir).file, "0.900000 -0.098000 \n");
  EXPECT_EQ(run(arctrace, "0 0 1 0.1 45\n", dir).file.substr(0, 8), word);
}

TEST(BothPrograms, FileThatCannotBeCreated) {
  for (const std::string* program : {&dragtrace, &arctrace}) {
    ScratchDir dir;
    fs::create_directory(dir / "myfile.txt");
    const Ran r = run(*program, "0 0 10 0.1 45 0.1 1\n", dir);
    const std::string name = name_of(program);
    EXPECT_EQ(r.outcome.status, 1);
#ifdef _WIN32
    EXPECT_EQ(r.outcome.err.rfind(name + ": cannot write myfile.txt: ", 0), 0u) << r.outcome.err;
#else
    EXPECT_EQ(r.outcome.err, name + ": cannot write myfile.txt: Is a directory\n");
#endif
    EXPECT_TRUE(fs::is_directory(dir / "myfile.txt"));
  }
  // The report was written before the file was needed.
  ScratchDir dir;
  fs::create_directory(dir / "myfile.txt");
  EXPECT_EQ(run(dragtrace, "0 0 10 0.1 0 0.1 1\n", dir).outcome.out,
            drag_prompts + "10\n0\n-9.8\nSily x: -10\n-9.8\nVremia : 0.1\n0");
}

#ifndef _WIN32  // signals, file size limits, /dev/full and terminals are POSIX
// The trace without its last message line, if the text ends in one.
std::string before_message(const std::string& err, const std::string& message) {
  EXPECT_GE(err.size(), message.size());
  if (err.size() < message.size()) return err;
  EXPECT_EQ(err.substr(err.size() - message.size()), message);
  return err.substr(0, err.size() - message.size());
}

// A file that cannot take a record stops the run soon after: a disk that
// fills (the file may grow to 8 KiB only), and a full disk. The launch
// would take 61000 steps.
TEST(BothPrograms, AFileThatCannotBeWrittenStopsTheRun) {
  const Expected e = drag_model(0, 0, 10, 2e-5, 45, 0.1, 1);
  const std::size_t steps = lines_starting(e.file, "");
  ASSERT_GT(steps, 60000u);
  struct Case {
    bool disk_full;  // myfile.txt is /dev/full, else a file limited to 8 KiB
    int error;
  };
  for (const Case c : {Case{false, EFBIG}, Case{true, ENOSPC}}) {
    ScratchDir dir;
    testing_support::RunOptions options;
    if (c.disk_full) {
      fs::create_symlink("/dev/full", dir / "myfile.txt");
    } else {
      options.file_size_limit = 8192;
    }
    const std::string message = std::string(": cannot write myfile.txt: ") + std::strerror(c.error) + "\n";
    const Ran drag = run(dragtrace, "0 0 10 2e-5 45 0.1 1\n", dir, options);
    EXPECT_EQ(drag.outcome.status, 1);
    EXPECT_EQ(drag.outcome.out, e.out);
    const std::string trace = before_message(drag.outcome.err, "dragtrace" + message);
    EXPECT_EQ(e.err.compare(0, trace.size(), trace), 0) << "the trace is the flight's";
    EXPECT_LT(lines_starting(trace, "R "), steps / 10) << "the run went on";
    if (!c.disk_full) {
      EXPECT_EQ(drag.file, e.file.substr(0, 8192));
    }

    const Ran arc = run(arctrace, "0 0 100 0.001 45\n", dir, options);
    EXPECT_EQ(arc.outcome.status, 1);
    EXPECT_EQ(arc.outcome.err, "arctrace" + message);
    if (!c.disk_full) {
      EXPECT_EQ(arc.file, arc_model(0, 0, 100, 0.001, 45).substr(0, 8192));
    }
  }
}

// A channel other than the file fails: the run goes on to its end, every
// record reaches the file, the failure is told where it can be seen, and
// the status is 1. The launch fills several blocks of trace and records.
TEST(BothPrograms, AFailedChannelIsToldAndTheFileIsKept) {
  const Expected drag = drag_model(0, 0, 10, 1e-4, 45, 0.1, 1);
  ASSERT_GT(drag.file.size(), 3u << 16);
  const std::string arc = arc_model(0, 0, 100, 0.001, 45);
  const std::string full = std::strerror(ENOSPC);
  using testing_support::ErrorReader;
  struct Case {
    const char* what;
    const std::string* program;
    testing_support::RunOptions options;
    std::string err;  // what reaches standard error, if the test can see it
  };
  auto reader = [](ErrorReader r) {
    testing_support::RunOptions o;
    o.error_reader = r;
    return o;
  };
  auto to = [](const char* out, const char* err) {
    testing_support::RunOptions o;
    o.output_to = out;
    o.error_to = err;
    return o;
  };
  const Case cases[] = {
      {"the trace's reader goes", &dragtrace, reader(ErrorReader::reads_a_little), ""},
      {"the trace on a full disk", &dragtrace, to("", "/dev/full"), ""},
      {"the console on a full disk", &dragtrace, to("/dev/full", ""),
       drag.err + "dragtrace: cannot write to standard output: " + full + "\n"},
      {"the console on a full disk", &arctrace, to("/dev/full", ""),
       "arctrace: cannot write to standard output: " + full + "\n"},
  };
  for (const Case& c : cases) {
    const bool is_drag = c.program == &dragtrace;
    const Ran r = run(*c.program, is_drag ? "0 0 10 1e-4 45 0.1 1\n" : "0 0 100 0.001 45\n",
                      c.options);
    const std::string shown = name_of(c.program) + ": " + c.what;
    EXPECT_EQ(r.outcome.killed_by, 0) << shown;
    EXPECT_EQ(r.outcome.status, 1) << shown;
    EXPECT_EQ(r.file, is_drag ? drag.file : arc) << shown;
    if (!c.err.empty()) {
      EXPECT_EQ(r.outcome.err, c.err) << shown;
    }
  }
  // Standard input that cannot be read (a folder): the reason is told, and
  // the old file is left alone, as for bad input.
  for (const std::string* program : {&dragtrace, &arctrace}) {
    ScratchDir dir;
    write_file(dir / "myfile.txt", "old plot");
    testing_support::RunOptions folder;
    folder.input_from = "/";
    const Ran r = run(*program, "", dir, folder);
    EXPECT_EQ(r.outcome.status, 1);
    EXPECT_EQ(r.outcome.err, name_of(program) +
                                 ": cannot read a value for \"Koordinata X0\": " +
                                 std::strerror(EISDIR) + "\n");
    EXPECT_EQ(r.file, "old plot");
  }
}
#endif

#ifndef _WIN32  // signals, file size limits, /dev/full and terminals are POSIX
TEST(BothPrograms, InterruptionKeepsEveryRecordWritten) {
  struct Case {
    const std::string* program;
    const char* input;
    int signal;
    int status;
  };
  // Long enough runs (1.4e7 steps, 1.4e8 records) to be stopped halfway.
  const Case cases[] = {
      {&dragtrace, "0 0 100 1e-6 45 0.001 1\n", SIGINT, 130},
      {&dragtrace, "0 0 100 1e-6 45 0.001 1\n", SIGTERM, 143},
      {&dragtrace, "0 0 100 1e-6 45 0.001 1\n", SIGHUP, 129},
      {&arctrace, "0 0 100 1e-7 45\n", SIGHUP, 129},
      {&arctrace, "0 0 100 1e-7 45\n", SIGINT, 130},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    testing_support::RunOptions interrupt;
    interrupt.signal = c.signal;
    interrupt.signal_after = 300ms;
    const Ran r = run(*c.program, c.input, dir, interrupt);
    EXPECT_EQ(r.outcome.status, c.status);
    ASSERT_FALSE(r.file.empty());
    EXPECT_EQ(r.file.back(), '\n') << "a torn last record";
    const std::size_t records = lines_starting(r.file, "");
    const bool drag = c.program == &dragtrace;
    if (drag) {
      EXPECT_EQ(lines_starting(r.outcome.err, "R "), records);
    }
    const std::string message = name_of(c.program) +
                                ": interrupted after " + std::to_string(records) +
                                (drag ? " steps\n" : " records\n");
    ASSERT_GE(r.outcome.err.size(), message.size());
    EXPECT_EQ(r.outcome.err.substr(r.outcome.err.size() - message.size()), message);
  }
}
#endif

#ifndef _WIN32  // the shell's pipes and loops
// Each program takes one launch and leaves the rest of its input to the
// next reader: two programs on one pipe and on one file, and a loop over a
// file of three launches, each run getting its own.
TEST(BothPrograms, TakeOneLaunchAndLeaveTheRest) {
  ScratchDir dir;
  write_file(dir / "launches.txt", "0 0 10 0.1 0 0.1 1\n0 0 10 0.5 45\n");
  const std::string drag_file = "0.900000 -0.098000 \n";  // worked by hand above
  const std::string arc_file = arc_model(0, 0, 10, 0.5, 45);
  const std::string pair = "D=\"" + dragtrace + "\" A=\"" + arctrace + "\"; ";
  for (const char* shape : {"cat launches.txt | { \"$D\" >/dev/null 2>&1; mv myfile.txt d.txt; "
                            "\"$A\" >/dev/null; }",
                            "{ \"$D\" >/dev/null 2>&1; mv myfile.txt d.txt; \"$A\" >/dev/null; } "
                            "< launches.txt"}) {
    testing_support::RunOptions shell;
    shell.arguments = {"-c", pair + shape};
    const Ran r = run("/bin/sh", "", dir, shell);
    EXPECT_EQ(r.outcome.status, 0) << shape;
    EXPECT_EQ(read_file(dir / "d.txt"), drag_file) << shape;
    EXPECT_EQ(r.file, arc_file) << shape;
  }

  write_file(dir / "three.txt", "0 0 10 0.1 0 0.1 1\n0 10 10 0.5 0 0 1\n0 0 10 0.1 0 0.1 1 x\n");
  testing_support::RunOptions loop;
  loop.arguments = {"-c", pair + "i=0; while \"$D\" >/dev/null 2>&1; do i=$((i + 1)); "
                                 "cp myfile.txt run-$i.txt; done < three.txt; echo $i"};
  const Ran r = run("/bin/sh", "", dir, loop);
  EXPECT_EQ(r.outcome.out, "3\n");
  EXPECT_EQ(read_file(dir / "run-1.txt"), drag_file);
  EXPECT_EQ(read_file(dir / "run-2.txt"),
            "5.000000 7.550000 \n10.000000 2.650000 \n15.000000 -4.700000 \n");
  EXPECT_EQ(read_file(dir / "run-3.txt"), drag_file);
}
#endif

#ifndef _WIN32  // signals, file size limits, /dev/full and terminals are POSIX
// Whether every line of a file is a whole dragtrace record, "x y ".
bool whole_records(const std::string& file) {
  if (file.empty() || file.back() != '\n') return false;
  for (std::size_t at = 0; at < file.size(); at = file.find('\n', at) + 1) {
    const std::string line = file.substr(at, file.find('\n', at) - at);
    double x = 0, y = 0;
    char blank = 0;
    if (std::sscanf(line.c_str(), "%lf %lf%c", &x, &y, &blank) != 3 || blank != ' ') return false;
  }
  return true;
}

// The trace goes to a pipe that nobody reads, so the program blocks in a
// write: a signal still stops it, with a file of whole records as the
// flight made them; a second one right after the first ends it at once.
TEST(BothPrograms, StopsWhileTheTraceIsBlocked) {
  const Expected e = drag_model(0, 0, 10, 1e-4, 45, 0.1, 1);
  ASSERT_GT(e.err.size(), 4u << 16) << "enough trace to fill the pipe";
  using testing_support::ErrorReader;
  for (const auto& [signal, status] : {std::pair{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}}) {
    testing_support::RunOptions blocked;
    blocked.error_reader = ErrorReader::never_reads;
    blocked.signal = signal;
    blocked.signal_after = 300ms;
    const Ran r = run(dragtrace, "0 0 10 1e-4 45 0.1 1\n", blocked);
    EXPECT_EQ(r.outcome.status, status) << strsignal(signal);
    EXPECT_TRUE(whole_records(r.file)) << strsignal(signal);
    EXPECT_LT(r.file.size(), e.file.size()) << strsignal(signal);
    EXPECT_EQ(e.file.compare(0, r.file.size(), r.file), 0) << strsignal(signal);
  }
  testing_support::RunOptions twice;
  twice.error_reader = ErrorReader::never_reads;
  twice.signal = SIGINT;
  twice.signal_twice = true;
  twice.signal_after = 300ms;
  EXPECT_EQ(run(dragtrace, "0 0 10 1e-4 45 0.1 1\n", twice).outcome.killed_by, SIGINT);
}

// A signal ignored at the start (nohup, a background job) stays ignored:
// the run ends by itself, with the file of a run left alone.
TEST(BothPrograms, ASignalIgnoredAtTheStartStaysIgnored) {
  const std::string input = "0 0 10 1e-6 45 0.1 1\n";  // 1.4 million steps
  const Ran alone = run(dragtrace, input);
  for (const int signal : {SIGINT, SIGHUP}) {
    testing_support::RunOptions ignored;
    ignored.ignored_signal = signal;
    ignored.signal = signal;
    ignored.signal_after = 50ms;
    const Ran r = run(dragtrace, input, ignored);
    EXPECT_EQ(r.outcome.status, 0) << strsignal(signal);
    EXPECT_EQ(r.file.size(), alone.file.size()) << strsignal(signal);
    EXPECT_TRUE(r.file == alone.file) << strsignal(signal);
  }
}
#endif

#ifndef _WIN32  // signals, file size limits, /dev/full and terminals are POSIX
// On a terminal each trace line leaves at once, after the records so far:
// when the "R " line of step k arrives, the file holds the k - 1 records
// before it.
TEST(Dragtrace, TraceOnATerminalKeepsTheFileUpToDate) {
  ScratchDir dir;
  testing_support::write_file(dir / "in", "0 0 10 0.001 45 0.1 1\n");
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    const int in = open((dir / "in").c_str(), O_RDONLY);
    const int null = open("/dev/null", O_WRONLY);
    if (in < 0 || null < 0 || chdir(dir.path().c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(null, 1);  // the report; standard error stays on the terminal
    execl(DRAGTRACE_PATH, DRAGTRACE_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(child, 0);
  std::string pending;
  std::size_t position_lines = 0, behind = 0;
  char chunk[256];
  for (ssize_t got; (got = read(terminal, chunk, sizeof chunk)) > 0;) {
    pending.append(chunk, static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      if (pending.compare(0, 2, "R ") == 0) {
        ++position_lines;
        const std::string file = read_file(dir / "myfile.txt");
        if (lines_starting(file, "") < position_lines - 1) ++behind;
      }
      pending.erase(0, end + 1);
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(terminal);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GT(position_lines, 100u);
  EXPECT_EQ(behind, 0u) << "trace lines that arrived before the records ahead of them";
}
#endif

}  // namespace
