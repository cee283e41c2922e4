#include "end_to_end.h"

#include "reference_angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace end_to_end {
namespace {

namespace fs = std::filesystem;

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

// The numbers of a launch as typed, read by strtod (not by the programs'
// reader); a launch of another count, or text that is not a number, fails
// the test.
std::vector<double> launch_values(const std::string& launch, std::size_t count) {
  std::vector<double> values;
  const char* at = launch.c_str();
  for (char* end = nullptr;; at = end) {
    const double value = std::strtod(at, &end);
    if (end == at) break;
    values.push_back(value);
  }
  EXPECT_EQ(values.size(), count) << launch;
  EXPECT_EQ(std::string(at).find_first_not_of(" \t\r\n"), std::string::npos) << launch;
  values.resize(count, NAN);
  return values;
}

}  // namespace

const std::string dragtrace = DRAGTRACE_PATH;
const std::string arctrace = ARCTRACE_PATH;
const std::string drag_prompts =
    "Koordinata X0 Koordinata Y0 Velocity V0 Shag po vremeni ugol Dissipationmassa";
const std::string arc_prompts = "Koordinata X0 Koordinata Y0 Velocity V0 Shag po vremeni ugol ";
const std::string word = "\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5";

std::string name_of(const std::string* program) {
  return program == &dragtrace ? "dragtrace" : "arctrace";
}

Ran run(const std::string& program, const std::string& input, const ScratchDir& dir,
        RunOptions options) {
  // The quiet viewer opens no window, so any display that answers will do;
  // without one, dragtrace would say that it starts no viewer.
  options.environment.push_back(testing_support::answering_display());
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

Ran run(const std::string& program, const std::string& input, const RunOptions& options) {
  ScratchDir dir;
  return run(program, input, dir, options);
}

std::size_t lines_starting(const std::string& text, const std::string& prefix) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    if (text.compare(at, prefix.size(), prefix) == 0) ++count;
    if (text.find('\n', at) == std::string::npos) break;
  }
  return count;
}

std::string before_message(const std::string& err, const std::string& message) {
  EXPECT_GE(err.size(), message.size());
  if (err.size() < message.size()) return err;
  EXPECT_EQ(err.substr(err.size() - message.size()), message);
  return err.substr(0, err.size() - message.size());
}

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

Expected drag_model(double x0, double y0, double v0, double st, double alf, double n,
                    double m) {
  auto g6 = testing_support::printf_general;
  auto f6 = testing_support::printf_fixed;
  const double g = -9.8;
  const testing_support::ReferenceSinCos angle = testing_support::reference_sin_cos(alf);
  double Vx = angle.cos * v0, Vy = angle.sin * v0, t = 0;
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
    e.file += f6(x1) + " " + f6(y1) + " \n";
  } while (y1 >= 0);
  return e;
}

Expected drag_model(const std::string& launch) {
  const std::vector<double> v = launch_values(launch, 7);
  return drag_model(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
}

std::string arc_model(double x0, double y0, double v0, double st, double alf) {
  auto f6 = testing_support::printf_fixed;
  const testing_support::ReferenceSinCos angle = testing_support::reference_sin_cos(alf);
  const double vx = angle.cos * v0, vy = angle.sin * v0;
  std::string expected;
  double y;
  double t = 1;
  do {
    const double x = vx * t + x0;
    y = (vy * t + y0) - ((t * 9.8) * t) * 0.5;
    expected += word + " x: " + f6(x) + "; " + f6(st + t) + "  " +
                f6(t) + " " + word + " y: " + f6(y) + "; \n";
    t = st + t;
  } while (y >= 0);
  return expected;
}

std::string arc_model(const std::string& launch) {
  const std::vector<double> v = launch_values(launch, 5);
  return arc_model(v[0], v[1], v[2], v[3], v[4]);
}

}  // namespace end_to_end
