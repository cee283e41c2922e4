/*
 * Tests launch::ask_launch and launch::derive_velocity. ask() reads a fixed input through
 * InputBytes, gives a temporary file as the console, and returns the answer with every prompt
 * written there. The tests check how many values are asked for, where asking stops and with what
 * problem text, and the velocity components derived from angle and speed.
 */
#include "dialogue/dialogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

struct Asked {
  launch::LaunchAnswer answer;
  std::string prompts;
};

Asked ask(const char* input, launch::Drag drag) {
  std::FILE* console = std::tmpfile();
  launch::InputBytes in{std::string_view(input)};
  launch::Output out("dialogue_test");
  Asked asked{launch::ask_launch(in, out, console, drag), {}};
  // Without the rewind, fgetc would start at the end of what was written, and prompts would stay
  // empty.
  std::rewind(console);
  // c is an int so that EOF stays apart from the byte 0xFF.
  for (int c; (c = std::fgetc(console)) != EOF;) asked.prompts.push_back(static_cast<char>(c));
  std::fclose(console);
  return asked;
}

TEST(Dialogue, SevenValuesWithDragFiveWithout) {
  // Eight numbers meet seven prompts, and the eighth is never read. The two drag prompts print
  // with no space between them.
  const Asked with = ask("1 2 3 4 5 6 7 8", launch::Drag::asked);
  ASSERT_TRUE(with.answer.complete);
  EXPECT_EQ(with.prompts,
            "Koordinata X0 Koordinata Y0 Velocity V0 Shag po vremeni ugol Dissipationmassa");
  const launch::Launch& v = with.answer.values;
  EXPECT_EQ((std::array{v.x0, v.y0, v.v0, v.st, v.alf, v.n, v.m}),
            (std::array{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}));

  // With no drag asked for, five values complete the answer, and the fifth is alf.
  const Asked without = ask("1\n2\n3\n4\n5\n", launch::Drag::not_asked);
  ASSERT_TRUE(without.answer.complete);
  EXPECT_EQ(without.prompts, "Koordinata X0 Koordinata Y0 Velocity V0 Shag po vremeni ugol ");
  EXPECT_EQ(without.answer.values.alf, 5.0);
}

TEST(Dialogue, StopsAtTheFirstMissingValue) {
  struct Case {
    const char* input;
    launch::Drag drag;
    const char* prompts;
    const char* problem;
  };
  const Case cases[] = {
      {"", launch::Drag::not_asked, "Koordinata X0 ",
       "input ended before a value for \"Koordinata X0\""},
      {"1 2 abc 4", launch::Drag::not_asked, "Koordinata X0 Koordinata Y0 Velocity V0 ",
       "\"Velocity V0\" needs a number, got \"abc\""},
      {"1 2 3 4 5 6", launch::Drag::asked,
       "Koordinata X0 Koordinata Y0 Velocity V0 Shag po vremeni ugol Dissipationmassa",
       "input ended before a value for \"massa\""},
      {"1 1e999", launch::Drag::asked, "Koordinata X0 Koordinata Y0 ",
       "\"Koordinata Y0\" needs a number within the range of a double, got \"1e999\""},
  };
  for (const Case& c : cases) {
    const Asked asked = ask(c.input, c.drag);
    EXPECT_FALSE(asked.answer.complete) << c.input;
    EXPECT_EQ(asked.prompts, c.prompts) << c.input;
    EXPECT_EQ(asked.answer.problem, c.problem) << c.input;
  }
}

TEST(LaunchVelocity, FromAngleAndSpeed) {
  // The expected values are built from this pi so that alf1 and Vy can be compared exactly.
  const double pi10 = 3.1415926535;  // the programs' ten-decimal pi
  const launch::Velocity level = launch::derive_velocity(0, 10);
  EXPECT_EQ(level.Vx, 10.0);
  EXPECT_EQ(level.Vy, 0.0);

  const launch::Velocity up = launch::derive_velocity(90, 10);
  EXPECT_EQ(up.alf1, 90 * pi10 / 180);
  EXPECT_EQ(up.Vy, 10.0);
  // cos(pi/2 - d) = sin(d), d = (pi - pi10)/2 = 4.48966e-11, give or take
  // the rounding of the angle in radians (about 1e-16).
  EXPECT_NEAR(up.Vx, 10 * (std::numbers::pi - pi10) / 2, 1e-14);

  const launch::Velocity down = launch::derive_velocity(-30, 10);
  EXPECT_NEAR(down.Vy, -5.0, 1e-9);
  EXPECT_GT(down.Vx, 0.0);

  // A negative speed turns both components: 30 degrees at -10 gives Vx = -8.66 and Vy = -5.
  const launch::Velocity back = launch::derive_velocity(30, -10);
  EXPECT_NEAR(back.Vx, -10 * std::sqrt(3.0) / 2, 1e-9);
  EXPECT_NEAR(back.Vy, -5.0, 1e-9);
}

}  // namespace
