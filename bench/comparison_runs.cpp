// The runs the programs are measured against: the same flight and
// tabulation written the straightforward ways, for speed only (their
// exponents have two digits, so their bytes are not the programs').
//   comparison_runs drag-iostream   standard streams as they come: the error
//                                   stream unit-buffered and tied to the
//                                   output stream, which is the file
//   comparison_runs drag-printf     printf and fprintf, both fully buffered
//   comparison_runs arc-printf      printf
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

constexpr double PI = 3.1415926535;

struct Launch {
  double x0, y0, v0, st, alf, n, m;
};

Launch read_launch(bool drag) {
  Launch l{};
  std::cin >> l.x0 >> l.y0 >> l.v0 >> l.st >> l.alf;
  if (drag) std::cin >> l.n >> l.m;
  return l;
}

// The flight as the programs fly it; Out writes its lines.
template <typename Out>
void fly(Out out) {
  Launch l = read_launch(true);
  const double alf1 = l.alf * PI / 180, g = -9.8;
  double Vx = std::cos(alf1) * l.v0, Vy = std::sin(alf1) * l.v0, v0 = l.v0, t = 0;
  double x0 = l.x0, y0 = l.y0, st = l.st, n = l.n, m = l.m;
  double Fx = (-n * v0) * Vx, Fy = m * g - (n * v0) * Vy;
  double ymi = y0 - st * Vy, xmi = x0 - st * Vx, y1;
  std::freopen("myfile.txt", "w", stdout);
  out.start();
  out.ri(xmi, ymi);
  do {
    t = st + t;
    const double x1 = (x0 + x0 - xmi) + ((st * Fx) * st) / m;
    y1 = (y0 + y0 - ymi) + ((st * Fy) * st) / m;
    Vy = (y1 - ymi) / (st + st);
    Vx = (x1 - xmi) / (st + st);
    v0 = std::sqrt(Vx * Vx + Vy * Vy);
    out.v(xmi, x0, x1, Vx);
    Fx = -n * v0 * Vx;
    Fy = m * g - n * v0 * Vy;
    ymi = y0, y0 = y1, xmi = x0, x0 = x1;
    out.r(t, x1, y1);
    out.record(x1, y1);
  } while (y1 >= 0);
  std::fclose(stdout);
  std::fflush(stderr);
}

// Stream insertion item by item: std::cerr is unit-buffered and tied to
// std::cout, so the file is flushed before every item of the trace.
struct StreamsAsTheyCome {
  void start() {}
  void ri(double xmi, double ymi) { std::cerr << "Ri " << xmi << " " << ymi << "\n"; }
  void v(double xmi, double x0, double x1, double Vx) {
    std::cerr << "V " << xmi << " " << x0 << " " << x1 << " " << Vx << "\n";
  }
  void r(double t, double x1, double y1) {
    std::cerr << "R " << t << " " << x1 << " " << y1 << "\n";
  }
  void record(double x1, double y1) {
    std::printf("%lf ", x1);
    std::printf("%lf \n", y1);
  }
};

// printf and fprintf, both channels fully buffered.
struct BufferedPrintf {
  void start() {
    static char out_buffer[1 << 16], err_buffer[1 << 16];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
    std::setvbuf(stderr, err_buffer, _IOFBF, sizeof err_buffer);
  }
  void ri(double xmi, double ymi) { std::fprintf(stderr, "Ri %g %g\n", xmi, ymi); }
  void v(double xmi, double x0, double x1, double Vx) {
    std::fprintf(stderr, "V %g %g %g %g\n", xmi, x0, x1, Vx);
  }
  void r(double t, double x1, double y1) { std::fprintf(stderr, "R %g %g %g\n", t, x1, y1); }
  void record(double x1, double y1) { std::printf("%lf %lf \n", x1, y1); }
};

void arc_printf() {
  Launch l = read_launch(false);
  const double alf1 = l.alf * PI / 180;
  const double vx = std::cos(alf1) * l.v0, vy = std::sin(alf1) * l.v0;
  double t = 1, y;
  std::freopen("myfile.txt", "w", stdout);
  do {
    const double x = vx * t + l.x0;
    y = (vy * t + l.y0) - ((t * 9.8) * t) * 0.5;
    const double t_point = t;
    t = l.st + t;
    std::printf("\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5 x: %lf; %lf  %lf ", x, t, t_point);
    std::printf("\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5 y: %lf; \n", y);
  } while (y >= 0);
  std::fclose(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "drag-iostream") == 0) fly(StreamsAsTheyCome{});
  else if (std::strcmp(mode, "drag-printf") == 0) fly(BufferedPrintf{});
  else if (std::strcmp(mode, "arc-printf") == 0) arc_printf();
  else {
    std::fprintf(stderr, "comparison_runs: drag-iostream, drag-printf or arc-printf\n");
    return 2;
  }
  return 0;
}
