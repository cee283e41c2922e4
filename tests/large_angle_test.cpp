// Huge launch angles on the real dragtrace: the velocity in its report is
// the one the exact cos and sin give, on every platform.
#include <gtest/gtest.h>

#include <string>

#include "run_program.h"

namespace {

using testing_support::ScratchDir;

struct Report {
  const char* alf;
  const char* Vx;
  const char* Vy;
};

// printf("%g") of cos(alf1) * 10 and sin(alf1) * 10, alf1 = (alf *
// 3.1415926535) / 180, by glibc 2.36 on Linux (compiled with gcc -O0
// -ffp-contract=off); its sin and cos reduce exactly, and agree here with
// values rounded from exact rational arithmetic (tests/angle_test.cpp).
const Report glibc_reports[] = {
    {"1e16", "4.82472", "-8.75912"},   {"1e17", "-4.32583", "9.01594"},
    {"1e18", "-6.89767", "7.24032"},   {"1e19", "3.18416", "-9.47951"},
    {"1e20", "4.8086", "-8.76797"},    {"1e21", "-1.44254", "9.89541"},
    {"-1e21", "-1.44254", "-9.89541"}, {"1e22", "9.76665", "2.14768"},
    {"1e30", "7.60794", "6.48993"},    {"1e50", "-9.2984", "3.67963"},
    {"1e100", "6.07117", "-7.94612"},  {"1e150", "9.45457", "3.25748"},
    {"1e200", "-9.3465", "3.5557"},    {"1e250", "9.88885", "-1.48681"},
    {"1e300", "-0.067204", "9.99977"},
};

// The report's first two lines, after the prompts, without CRs.
std::string velocity_lines(const std::string& out) {
  const std::string last_prompt = "massa";
  const auto start = out.find(last_prompt);
  if (start == std::string::npos) return "no report: " + out;
  std::string lines;
  int ends = 0;
  for (std::size_t i = start + last_prompt.size(); i < out.size() && ends < 2; ++i) {
    if (out[i] == '\r') continue;
    lines.push_back(out[i]);
    if (out[i] == '\n') ++ends;
  }
  return lines;
}

TEST(LargeAngles, TheReportedVelocityIsTheExactOne) {
  testing_support::RunOptions options;
  // So that the quiet viewer is started: no message.
  options.environment = {testing_support::answering_display()};
  for (const Report& r : glibc_reports) {
    ScratchDir dir;
    const std::string input = std::string("0 0 10 1 ") + r.alf + " 0 1\n";
    const auto outcome =
        testing_support::run_program(DRAGTRACE_PATH, input, dir.path(), options);
    EXPECT_EQ(outcome.status, 0) << r.alf << ": " << outcome.err;
    EXPECT_EQ(velocity_lines(outcome.out), std::string(r.Vx) + "\n" + r.Vy + "\n") << r.alf;
  }
}

}  // namespace
