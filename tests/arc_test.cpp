#include "arc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const volatile std::sig_atomic_t never = 0;
const launch::RunLimits unlimited{never, 1'000'000'000};

using launch::Ending;

struct Point {
  double x, t_next, t, y;
};

class Recorder {
 public:
  std::vector<Point> points;
  void record(double x, double t_next, double t, double y) {
    points.push_back({x, t_next, t, y});
  }
  bool records_lost() const { return false; }
};

struct Tabulated {
  launch::RunEnd end;
  std::vector<Point> points;
};

Tabulated tabulate(double x0, double y0, double v0, double st, double alf,
                    const launch::RunLimits& limits = unlimited) {
  const launch::Launch launch{x0, y0, v0, st, alf, 0, 0};
  arctrace::Arc arc = arctrace::start_arc(launch, launch::derive_velocity(alf, v0));
  Recorder recorder;
  const auto end = arctrace::tabulate(arc, recorder, limits);
  return {end, recorder.points};
}

TEST(Arc, FirstPointIsAtTimeOne) {
  const Tabulated arc = tabulate(0, 0, 10, 0.5, 45);
  ASSERT_EQ(arc.points.size(), 2u);
  const Point& first = arc.points[0];
  EXPECT_EQ(first.t, 1.0);
  EXPECT_EQ(first.t_next, 1.5);
  EXPECT_NEAR(first.x, 10 / std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(first.x, first.y + 4.9, 1e-9);  // the height loses 4.9 m by time 1
  EXPECT_EQ(arc.points[1].t, 1.5);
  EXPECT_NEAR(arc.points[1].y, 1.5 * 10 / std::sqrt(2.0) - 4.9 * 2.25, 1e-9);
}

TEST(Arc, FollowsTheClosedFormUntilBelowGround) {
  const double st = 0.01, v0 = 30, alf = 70;
  const Tabulated arc = tabulate(2, 1, v0, st, alf);
  const double vx = std::cos(alf * 3.1415926535 / 180) * v0;
  const double vy = std::sin(alf * 3.1415926535 / 180) * v0;
  double t = 1;
  for (const Point& p : arc.points) {
    EXPECT_EQ(p.t, t);
    EXPECT_NEAR(p.x, 2 + vx * t, 1e-9);
    EXPECT_NEAR(p.y, 1 + vy * t - 4.9 * t * t, 1e-9);
    t = st + t;
    EXPECT_EQ(p.t_next, t);
  }
  EXPECT_EQ(arc.end.how, Ending::landed);
  EXPECT_EQ(arc.end.passes, arc.points.size());
  EXPECT_LT(arc.points.back().y, 0.0);
  EXPECT_GE(arc.points[arc.points.size() - 2].y, 0.0);
}

TEST(Arc, BelowGroundAtTimeOneGivesOneRecord) {
  const Tabulated arc = tabulate(0, 0, 1, 0.1, 45);
  EXPECT_EQ(arc.end.how, Ending::landed);
  EXPECT_EQ(arc.points.size(), 1u);
}

TEST(Arc, NegativeTimeStepRunsBackUntilBelowGround) {
  // Rising fast: high at time 1, below ground again before time 0.
  const Tabulated arc = tabulate(0, 0, 20, -0.25, 90);
  EXPECT_EQ(arc.end.how, Ending::landed);
  EXPECT_LT(arc.points.back().t, 0.0);
  EXPECT_LT(arc.points.back().y, 0.0);
  EXPECT_GE(arc.points[arc.points.size() - 2].y, 0.0);
}

TEST(Arc, NotesTheFirstRecordThatIsNotFinite) {
  // cos and sin of an infinite angle are not numbers.
  EXPECT_EQ(tabulate(0, 0, 10, 0.1, 1e308).end.first_not_finite, 1u);
  EXPECT_EQ(tabulate(0, 0, 10, 0.1, 45).end.first_not_finite, 0u);
  // A speed of 1e300: x is finite, y is 1e300 * t, until t * 1e300
  // overflows (t > 1.79e8, far past any limit here): it cannot land within
  // the limit, which is told after the first record.
  arctrace::Arc fast = arctrace::start_arc({0, 0, 1e300, 1, 45, 0, 0},
                                           launch::derive_velocity(45, 1e300));
  Recorder recorder;
  const auto end = arctrace::tabulate(fast, recorder, {never, 500});
  EXPECT_EQ(end.how, Ending::stalled);
  EXPECT_EQ(end.passes, 1u);
  EXPECT_EQ(end.first_not_finite, 0u);
}

// Straight down from y0 with st = 1: point k is at t = k, exactly, and
// its fall ((k * 9.8) * k) * 0.5 is 4.9e6 exactly at k = 1000 (9800 and
// 9.8e6 are the nearest doubles), 4909804.9 at k = 1001. With 1000
// points allowed, a start just below 4.9e6 lands at the last of them; one
// above 4909804.9 cannot land and is stopped after its first; in between
// the limit stops it (the closed form is not asked to be tight).
TEST(Arc, HeightThatCannotFallBelowZeroWithinTheLimitStops) {
  const launch::RunLimits thousand{never, 1000};
  const Tabulated last = tabulate(0, std::nextafter(4.9e6, 0), 0, 1, 90, thousand);
  EXPECT_EQ(last.end.how, Ending::landed);
  EXPECT_EQ(last.end.passes, 1000u);
  const Tabulated aloft = tabulate(0, 4.91e6, 0, 1, 90, thousand);
  EXPECT_EQ(aloft.end.how, Ending::stalled);
  EXPECT_EQ(aloft.points.size(), 1u);
  EXPECT_EQ(tabulate(0, 4.9e6, 0, 1, 90, thousand).end.how, Ending::limit_reached);
  // Backwards in time: t = 2 - k, and the fall at k = 1000 (t = -998) is
  // 4880419.600000001 (0x1.29e08e6666667p+22), just above 4880419.6.
  const Tabulated back = tabulate(0, 4880419.6, 0, -1, 90, thousand);
  EXPECT_EQ(back.end.how, Ending::landed);
  EXPECT_EQ(back.end.passes, 1000u);
  EXPECT_EQ(tabulate(0, 4.91e6, 0, -1, 90, thousand).end.how, Ending::stalled);
}

TEST(Arc, TimeStepThatDoesNotAdvanceStops) {
  for (double st : {0.0, 1e-17}) {
    const Tabulated arc = tabulate(0, 0, 10, st, 45);
    EXPECT_EQ(arc.end.how, Ending::stalled) << st;
    EXPECT_EQ(arc.points.size(), 1u) << st;
    EXPECT_EQ(arc.points[0].t_next, 1.0) << st;
  }
}

}  // namespace
