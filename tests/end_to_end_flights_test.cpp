// The flights and the tables of both programs, end to end: every byte of
// the console, the trace and "myfile.txt" against hand counts and second
// models.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "end_to_end.h"
#include "printf_text.h"

namespace {

using namespace end_to_end;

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
  const char* const cases[] = {
      "0 0 10 0.1 45 0.1 1",
      "1.5 2 35 0.01 60 0.02 0.5",
      "0 0 10 0.01 90 0 1",  // tiny Vx drift
      "0 100 20 0.05 -30 0.01 2",
      "0 0 -20 0.05 30 0.01 2",
      "5e2 1.5E+1 2.5e1 1e-2 4.5e1 1E-3 1e0",
      "+1 .5 20. 0.1 45 0 1",
      // Each step traces again the positions of the step before: a long
      // flight, and one whose x never moves (xmi, x0 and x1 the same).
      "0 0 100 1e-4 45 0.001 1",
      "0 10 0 0.1 45 0.1 1",
      // Launches whose bytes differed between platforms or processors while
      // the C library gave the sine and cosine: long runs where one unit of
      // Vx reaches a printed digit (glibc's cosine is one unit off at 24.34
      // and 17.6 degrees; MinGW's of 90 degrees 312,931 units).
      "0 0 40 0.0001 24.34 0.00116 0.057",
      "0 0 40 1e-5 17.6 0.001 0.1",
      "0 0 20 1e-5 90 0.001 1",
      // A record exactly on the ground is aloft: Vy = 4.9 (the sine of 90
      // degrees is 1), ymi = -2.45 and the first y1 = 2.45 + (0.5 * -9.8) *
      // 0.5 = 0, each step exact; the second record, at -2.45, lands.
      "0 0 4.9 0.5 90 0 1",
      // The sums and products in the order written, where a light
      // projectile's drag makes the last bit show: the start's (-n * v0) *
      // Vx and (n * v0) * Vy (the first height 1.49975, not 1.49976), and a
      // first step whose x1 comes back to xmi exactly only as (x0 + x0 -
      // xmi) rounds it (Vx 0, not -2.22045e-15).
      "0 2 27 0.001 36 0.1 0.0027",
      "0 1.5 27 0.005 30 0.02 0.0027",
      "-0.001 2 40 0.05 36 0.1 0.1",
  };
  for (const char* input : cases) {
    const Expected e = drag_model(input);
    const Ran r = run(dragtrace, std::string(input) + "\n");
    EXPECT_EQ(r.outcome.status, 0) << input;
    EXPECT_EQ(r.outcome.out, e.out) << input;
    EXPECT_EQ(r.outcome.err, e.err) << input;
    EXPECT_EQ(r.file, e.file) << input;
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


// Stopped after the first step, at the shipped step limit: a projectile
// that cannot move at all, and one that moves sideways at a height the
// step cannot change (gravity's 1e-9 m against a spacing of 1e284 m at
// 1e300 m), which alone would write 32 GB before the limit.
TEST(Dragtrace, StepTooSmallToMoveStops) {
  const std::string message =
      "dragtrace: the time step is too small to move the projectile; stopped after 1 step\n";
  const struct {
    const char* input;
    std::string file, err;
  } cases[] = {
      {"0 1e17 0 1e-10 0 0 1\n", "0.000000 100000000000000000.000000 \n",
       "Ri 0 1e+017\nV 0 0 0 0\nR 1e-010 0 1e+017\n"},
      {"0 1e300 10 1e-5 45 0 1\n", "0.000071 " + testing_support::printf_fixed(1e300) + " \n",
       "Ri -7.07107e-005 1e+300\nV -7.07107e-005 0 7.07107e-005 7.07107\n"
       "R 1e-005 7.07107e-005 1e+300\n"},
  };
  for (const auto& c : cases) {
    const Ran r = run(dragtrace, c.input);
    EXPECT_EQ(r.outcome.status, 1) << c.input;
    EXPECT_EQ(r.file, c.file) << c.input;
    EXPECT_EQ(r.outcome.err, c.err + message) << c.input;
  }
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


TEST(Arctrace, AgreesWithTheClosedForm) {
  const char* const cases[] = {
      "3 50 12 0.125 30",
      // Each record writes again the time the record before gave as its next.
      "0 0 100 1e-4 45",
      // A height exactly 0 is aloft: vy = 4.9 (the sine of 90 degrees is 1),
      // y = 4.9 - ((1 * 9.8) * 1) * 0.5 = 0 at t = 1, each step exact; the
      // second record, at t = 1.5, lands.
      "0 0 4.9 0.5 90",
  };
  for (const char* input : cases) {
    const Ran r = run(arctrace, std::string(input) + "\n");
    EXPECT_EQ(r.outcome.status, 0) << input;
    EXPECT_EQ(r.file, arc_model(input)) << input;
  }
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
  const char* const drag_cases[] = {
      "0 5 10 0 45 0.1 1",       // time step 0
      "0 0 10 0.1 45 0.1 0",     // mass 0
      "0 0 10 0.1 45 0.1 -1",    // negative mass
      "0 0 10 0.1 1e308 0.1 1",
  };
  for (const char* input : drag_cases) {
    const Expected e = drag_model(input);
    const std::size_t first = first_line_not_finite(e.file);
    ASSERT_NE(first, 0u) << input;
    const Ran r = run(dragtrace, std::string(input) + "\n");
    EXPECT_EQ(r.outcome.status, 1) << input;
    EXPECT_EQ(r.file, e.file) << input;
    EXPECT_EQ(r.outcome.err, e.err + "dragtrace: the flight left the range of numbers at step " +
                                 std::to_string(first) +
                                 " (a record is not finite); check the time step, the mass "
                                 "and the drag\n")
        << input;
  }
  const std::string arc_input = "0 0 10 0.1 1e308";
  const Ran arc = run(arctrace, arc_input + "\n");
  EXPECT_EQ(arc.outcome.status, 1);
  EXPECT_EQ(arc.file, arc_model(arc_input));
  EXPECT_EQ(arc.outcome.err,
            "arctrace: the flight left the range of numbers at record 1 (a record is not "
            "finite); check the time step, the speed and the angle\n");
}

// Launches that cannot end, in builds whose limit is 1000 passes (the
// shipped programs stop at launch::step_limit, which --help states:
// tests/facts_test.py): gravity's share of a step underflows, the time step
// cannot be told from zero beside 1, or the speed outruns gravity for longer
// than any run.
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

  // Still climbing at t = 11, the end of 1000 records of 0.01 s (vy = 100,
  // y = 1100 - 592.9), though it would land at t = 20.4.
  const Ran arc = run(ARCTRACE_SHORT_LIMIT_PATH, "0 0 141.4213562 0.01 45\n");
  EXPECT_EQ(arc.outcome.status, 1);
  EXPECT_EQ(lines_starting(arc.file, word), 1000u);
  EXPECT_EQ(arc.outcome.err, "arctrace: stopped after 1000 records" + ending);
}

// A time step that cannot advance the time, and launches whose height
// cannot fall below zero within the shipped limit of records: the time
// step cannot be told from zero beside 1, the speed outruns gravity for
// longer than any run, the height is beyond gravity's reach (36.8 GB of
// file had they gone to the limit). Told after the first record.
TEST(Arctrace, TimeStepThatDoesNotAdvanceStops) {
  const std::string message =
      "arctrace: the time step is too small for the height to fall below zero; "
      "stopped after 1 record\n";
  const Ran r = run(arctrace, "0 0 10 0 45\n");
  EXPECT_EQ(r.outcome.status, 1);
  EXPECT_EQ(r.file, word + " x: 7.071068; 1.000000  1.000000 " + word + " y: 2.171068; \n");
  EXPECT_EQ(r.outcome.err, message);
  for (const char* input : {"0 0 10 1e-15 45\n", "0 0 1e300 1 45\n", "0 1e300 0 1e-5 90\n"}) {
    const Ran aloft = run(arctrace, input);
    EXPECT_EQ(aloft.outcome.status, 1) << input;
    EXPECT_EQ(lines_starting(aloft.file, word), 1u) << input;
    EXPECT_EQ(aloft.outcome.err, message) << input;
  }
}

TEST(BothPrograms, ReplaceAnOldFile) {
  ScratchDir dir;
  write_file(dir / "myfile.txt", std::string(10000, 'o'));
  EXPECT_EQ(run(dragtrace, "0 0 10 0.1 0 0.1 1\n", dir).file, "0.900000 -0.098000 \n");
  EXPECT_EQ(run(arctrace, "0 0 1 0.1 45\n", dir).file.substr(0, 8), word);
}

}  // namespace
