#include "flight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace {

const volatile std::sig_atomic_t never = 0;
// Far more passes than any of these flights makes.
const launch::RunLimits unlimited{never, 1'000'000'000};

using launch::Ending;

struct Pass {
  double t, x1, y1, Vx;
};

// Keeps what each pass hands on, and checks the three come in their order.
class Recorder {
 public:
  std::vector<Pass> passes;
  std::size_t lost_after = SIZE_MAX;  // records kept before the file fails

  void velocity(double, double, double, double Vx) {
    EXPECT_EQ(expected_, 0);
    pending_.Vx = Vx;
    expected_ = 1;
  }
  void position(double t, double x1, double y1) {
    EXPECT_EQ(expected_, 1);
    pending_.t = t;
    pending_.x1 = x1;
    pending_.y1 = y1;
    expected_ = 2;
  }
  bool records_lost() const { return passes.size() >= lost_after; }
  void record(double x1, double y1) {
    EXPECT_EQ(expected_, 2);
    // Bit for bit: the values may be not a number.
    EXPECT_EQ(std::bit_cast<long long>(x1), std::bit_cast<long long>(pending_.x1));
    EXPECT_EQ(std::bit_cast<long long>(y1), std::bit_cast<long long>(pending_.y1));
    passes.push_back(pending_);
    expected_ = 0;
  }

 private:
  Pass pending_{};
  int expected_ = 0;
};

struct Flown {
  launch::RunEnd end;
  std::vector<Pass> passes;
};

Flown fly(double x0, double y0, double v0, double st, double alf, double n, double m,
          const launch::RunLimits& limits = unlimited) {
  const launch::Launch launch{x0, y0, v0, st, alf, n, m};
  dragtrace::Flight flight =
      dragtrace::start_flight(launch, launch::derive_velocity(alf, v0));
  Recorder recorder;
  const auto end = dragtrace::fly(flight, recorder, limits);
  return {end, recorder.passes};
}

TEST(Flight, StartState) {
  // alf 0: Vx = 10, Vy = 0; Fx = (-0.5*10)*10, Fy = 2*-9.8 - (0.5*10)*0.
  const launch::Launch launch{1, 3, 10, 0.1, 0, 0.5, 2};
  const auto f = dragtrace::start_flight(launch, launch::derive_velocity(0, 10));
  EXPECT_EQ(f.Fx, -50.0);
  EXPECT_EQ(f.Fy, -19.6);
  EXPECT_EQ(f.xmi, 1 - 0.1 * 10);
  EXPECT_EQ(f.ymi, 3.0);
  EXPECT_EQ(f.t, 0.0);
}

// Worked by hand: level launch at 10 m/s from 10 m, half-second steps, no
// drag: x advances 5 m a step, y loses 2.45 m more each step.
TEST(Flight, LevelLaunchWithoutDragByHand) {
  const Flown flown = fly(0, 10, 10, 0.5, 0, 0, 1);
  EXPECT_EQ(flown.end.how, Ending::landed);
  ASSERT_EQ(flown.passes.size(), 3u);
  const double x[] = {5, 10, 15}, y[] = {7.55, 2.65, -4.7}, t[] = {0.5, 1, 1.5};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(flown.passes[k].t, t[k]);
    EXPECT_EQ(flown.passes[k].x1, x[k]);
    EXPECT_NEAR(flown.passes[k].y1, y[k], 1e-12);
    EXPECT_EQ(flown.passes[k].Vx, 10.0);
  }
}

// Without drag the scheme with its first-order back-step gives
// y_k = y0 + k h Vy - 9.8 h^2 k(k+1)/2, that is the parabola less 4.9 h t_k.
TEST(Flight, WithoutDragFollowsTheParabola) {
  const double h = 0.01, v0 = 20, alf = 60;
  const Flown flown = fly(0, 0, v0, h, alf, 0, 1);
  const double Vx = std::cos(alf * 3.1415926535 / 180) * v0;
  const double Vy = std::sin(alf * 3.1415926535 / 180) * v0;
  ASSERT_GT(flown.passes.size(), 300u);
  double t = 0;
  for (std::size_t i = 0; i < flown.passes.size(); ++i) {
    const double k = static_cast<double>(i + 1);
    t = h + t;
    EXPECT_EQ(flown.passes[i].t, t);  // repeated addition, as the trace shows it
    EXPECT_NEAR(flown.passes[i].x1, Vx * k * h, 1e-9);
    EXPECT_NEAR(flown.passes[i].y1, Vy * k * h - 9.8 * h * h * k * (k + 1) / 2, 1e-9);
    const double parabola = Vy * k * h - 4.9 * (k * h) * (k * h);
    EXPECT_NEAR(flown.passes[i].y1, parabola, 4.9 * h * k * h + 1e-9);
  }
  EXPECT_LT(flown.passes.back().y1, 0.0);
  EXPECT_GE(flown.passes[flown.passes.size() - 2].y1, 0.0);
}

TEST(Flight, DragMakesItShorterAndLower) {
  auto range_and_top = [](const Flown& flown) {
    double top = 0;
    for (const Pass& p : flown.passes) top = std::max(top, p.y1);
    return std::pair{flown.passes.back().x1, top};
  };
  const auto [free_range, free_top] = range_and_top(fly(0, 0, 30, 0.001, 45, 0, 1));
  const auto [drag_range, drag_top] = range_and_top(fly(0, 0, 30, 0.001, 45, 0.01, 1));
  EXPECT_LT(drag_range, 0.8 * free_range);
  EXPECT_LT(drag_top, 0.9 * free_top);
  EXPECT_NEAR(free_range, 30 * 30 / 9.8, 0.5);  // v0^2 sin(2 alf) / g
}

// How many records each flight writes before it lands, below ground or not
// a number, and the first of them that is not finite (0: none). Step 0:
// the first record is the start, the second 0/0. Mass 0: a division by
// zero at once. Angle 1e308: alf1 and with it the velocity are not numbers.
TEST(Flight, EndsBelowGroundOrNotANumber) {
  struct Case {
    const char* what;
    double x0, y0, v0, st, alf, n, m;
    std::size_t records;
    std::uint64_t first_not_finite;
  };
  const Case cases[] = {
      {"start below ground", 0, -1, 10, 0.1, 45, 0.1, 1, 1, 0},
      {"first step below ground", 0, 0, 10, 0.1, 0, 0.1, 1, 1, 0},
      {"time step 0", 0, 5, 10, 0, 45, 0.1, 1, 2, 2},
      {"mass 0", 0, 0, 10, 0.1, 45, 0.1, 0, 1, 1},
      {"angle 1e308", 0, 0, 10, 0.1, 1e308, 0.1, 1, 1, 1},
      // y1 = 2.45 + (0.5 * -9.8) * 0.5 = 0 exactly, still aloft; then -2.45.
      {"a record exactly on the ground", 0, 0, 4.9, 0.5, 90, 0, 1, 2, 0},
      // 11 steps of 0.1 s, as a second model counts them.
      {"an ordinary flight", 0, 0, 10, 0.1, 45, 0.1, 1, 11, 0},
  };
  for (const Case& c : cases) {
    const Flown flown = fly(c.x0, c.y0, c.v0, c.st, c.alf, c.n, c.m);
    EXPECT_EQ(flown.end.how, Ending::landed) << c.what;
    EXPECT_EQ(flown.passes.size(), c.records) << c.what;
    EXPECT_EQ(flown.end.passes, c.records) << c.what;
    EXPECT_EQ(flown.end.first_not_finite, c.first_not_finite) << c.what;
  }
}

// The record noted as the first not finite is that record.
TEST(Flight, NotesTheFirstRecordThatIsNotFinite) {
  const Flown still = fly(0, 5, 10, 0, 45, 0.1, 1);
  EXPECT_EQ(still.passes[0].x1, 0.0);
  EXPECT_EQ(still.passes[0].y1, 5.0);
  EXPECT_TRUE(std::isnan(still.passes[0].Vx));
  EXPECT_TRUE(std::isnan(still.passes[1].y1));
  // Negative mass: the drag grows each step until the speed overflows.
  const Flown negative = fly(0, 0, 10, 0.1, 45, 0.1, -1);
  ASSERT_NE(negative.end.first_not_finite, 0u);
  const Pass& first = negative.passes[negative.end.first_not_finite - 1];
  EXPECT_FALSE(std::isfinite(first.x1) && std::isfinite(first.y1));
  for (std::size_t i = 0; i + 1 < negative.end.first_not_finite; ++i) {
    EXPECT_TRUE(std::isfinite(negative.passes[i].x1) && std::isfinite(negative.passes[i].y1));
  }
}

// A flight that cannot end: gravity's share of a step underflows to zero.
TEST(Flight, StopsFromOutside) {
  const launch::Launch aloft{0, 0, 10, 1e-200, 45, 0.1, 1};
  auto flight = [&] {
    return dragtrace::start_flight(aloft, launch::derive_velocity(aloft.alf, aloft.v0));
  };
  {
    dragtrace::Flight f = flight();
    Recorder recorder;
    const auto end = dragtrace::fly(f, recorder, {never, 1000});
    EXPECT_EQ(end.how, Ending::limit_reached);
    EXPECT_EQ(end.passes, 1000u);
    EXPECT_EQ(recorder.passes.size(), 1000u);
  }
  {
    dragtrace::Flight f = flight();
    Recorder recorder;
    recorder.lost_after = 7;
    const auto end = dragtrace::fly(f, recorder, {never, 1000});
    EXPECT_EQ(end.how, Ending::file_failed);
    EXPECT_EQ(end.passes, 7u);
  }
  {
    const volatile std::sig_atomic_t interrupted = SIGINT;
    dragtrace::Flight f = flight();
    Recorder recorder;
    const auto end = dragtrace::fly(f, recorder, {interrupted, 1000});
    EXPECT_EQ(end.how, Ending::interrupted);
    EXPECT_EQ(end.passes, 1u) << "the pass under way is finished, no more";
  }
}

TEST(Flight, StepTooSmallToMoveStops) {
  // 1e-20 m per step is far below the spacing of doubles at 1e17 m.
  const Flown high = fly(0, 1e17, 0, 1e-10, 0, 0, 1);
  EXPECT_EQ(high.end.how, Ending::stalled);
  EXPECT_EQ(high.end.passes, 1u);
  EXPECT_EQ(high.passes.size(), 1u);

  // At 1e300 m gravity's 1e-9 m a step is far below the spacing of
  // doubles: the height cannot change, while x moves on.
  const Flown sideways = fly(0, 1e300, 10, 1e-5, 45, 0, 1, {never, 1000});
  EXPECT_EQ(sideways.end.how, Ending::stalled);
  EXPECT_EQ(sideways.passes.size(), 1u);
  EXPECT_NE(sideways.passes[0].x1, 0.0);

  // The same with a drag of -1: dVx/dt = Vx^2 from Vx = 10 blows up at
  // t = 0.1 s, about step 10^4; the speed leaves the range of numbers,
  // the force with it (-inf * 0), and the height is not a number: the
  // flight lands, and is stopped only where the limit comes first.
  const Flown blown = fly(0, 1e300, 10, 1e-5, 0, -1, 1, {never, 1'000'000});
  ASSERT_EQ(blown.end.how, Ending::landed);
  const std::uint64_t landing = blown.end.passes;
  EXPECT_GT(landing, 9000u);
  EXPECT_LT(landing, 11000u);
  EXPECT_TRUE(std::isnan(blown.passes.back().y1));
  const Flown just = fly(0, 1e300, 10, 1e-5, 0, -1, 1, {never, landing});
  EXPECT_EQ(just.end.how, Ending::landed);
  EXPECT_EQ(just.end.passes, landing);
  const Flown short_of = fly(0, 1e300, 10, 1e-5, 0, -1, 1, {never, landing - 1});
  EXPECT_EQ(short_of.end.how, Ending::stalled);
  EXPECT_EQ(short_of.end.passes, 1u);

  // Stuck sideways but falling: the flight goes on until it lands.
  const Flown falling = fly(1e17, 1, 0.001, 0.001, 45, 0, 1);
  EXPECT_EQ(falling.end.how, Ending::landed);
  EXPECT_EQ(falling.passes.back().x1, 1e17);
}

}  // namespace
