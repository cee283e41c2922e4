// The viewer that dragtrace starts at the end of a run: stand-ins for the
// start itself, and the real xmaxima on a virtual X display.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process_state.h"
#include "run_program.h"
#include "viewer_launch.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::ScratchDir;

using testing_support::wait_for;
const char* const launch_input = testing_support::viewer_launch_input;
const std::string launch_record = testing_support::viewer_launch_record("\n");
const std::string launch_trace = testing_support::viewer_launch_trace("\n");

// A display for the stand-ins, which open no window; the run marked, so
// that the test sees the viewer it starts.
testing_support::RunOptions on_a_display(const ScratchDir& dir) {
  testing_support::RunOptions options;
  options.environment = {testing_support::answering_display(),
                         testing_support::run_mark(dir.path())};
  return options;
}

// Lets the stand-in that waits at the FIFO gate go on: true once it has
// opened the other end, within a minute.
bool open_gate(const fs::path& gate) {
  return wait_for([&] {
    const int fd = open(gate.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
    return fd >= 0;
  }, 60s);
}

TEST(Viewer, StartedOnceDetachedAfterTheFileIsComplete) {
  ScratchDir dir;
  ASSERT_EQ(mkfifo((dir / "viewer-gate").c_str(), 0600), 0);
  const auto outcome = run_program(STAND_IN_PATH, launch_input, dir.path(), on_a_display(dir));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, launch_trace);
  // dragtrace is gone while the viewer is still waiting at its gate; the
  // mark finds it there, as the tests of runs that start none rely on.
  EXPECT_FALSE(fs::exists(dir / "viewer-saw.txt"));
  EXPECT_FALSE(testing_support::processes_marked(testing_support::run_mark(dir.path())).empty());

  ASSERT_TRUE(open_gate(dir / "viewer-gate"));
  ASSERT_TRUE(wait_for([&] { return fs::exists(dir / "viewer-saw.txt"); }, 60s));
  std::ifstream saw(dir / "viewer-saw.txt");
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(saw, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "arguments 0");
  EXPECT_EQ(lines[1], "stdin /dev/null");
  EXPECT_EQ(lines[2], "stdout /dev/null");
  EXPECT_EQ(lines[3], "stderr /dev/null");
  const auto words = lines[4].substr(std::strlen("session leader "));
  const auto blank = words.find(' ');
  EXPECT_EQ(words.substr(0, blank), words.substr(blank + 1)) << "sid and pid";
  EXPECT_EQ(lines[5], "SIGPIPE ignored 0") << "dragtrace ignores it; the viewer must not";

  EXPECT_EQ(read_file(dir / "viewer-starts.txt"), "start\n");
  EXPECT_EQ(read_file(dir / "viewer-file-at-start.txt"), launch_record);
  EXPECT_EQ(read_file(dir / "myfile.txt"), launch_record);
}

TEST(Viewer, AStartThatFailsIsReportedAndCostsNothing) {
  struct Case {
    const char* dragtrace;
    const char* viewer;
    int error;
  };
  const Case cases[] = {
      {MISSING_PATH, "/nonexistent/viewer", ENOENT},
      {UNEXECUTABLE_PATH, UNEXECUTABLE_VIEWER, EACCES},
      {NON_PROGRAM_PATH, NON_PROGRAM_VIEWER, ENOEXEC},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const auto outcome = run_program(c.dragtrace, launch_input, dir.path(), on_a_display(dir));
    EXPECT_EQ(outcome.status, 0) << c.viewer;
    EXPECT_EQ(outcome.err, launch_trace +
                               "dragtrace: could not start the viewer " + c.viewer +
                               ": " + std::strerror(c.error) + "\n");
    EXPECT_EQ(read_file(dir / "myfile.txt"), launch_record) << c.viewer;
  }
}

// Without a display there is nothing to show the viewer on: it is not
// started, and dragtrace says so, naming the display that does not answer
// (a DISPLAY left from an ssh session without X forwarding, a server
// gone); the run itself succeeded. Nothing listens at display 77 here.
TEST(Viewer, NotStartedWithoutADisplay) {
  ScratchDir runtime;  // XDG_RUNTIME_DIR, with no Wayland socket in it
  const std::string in_runtime = "XDG_RUNTIME_DIR=" + runtime.path().string();
  const struct {
    std::vector<std::string> environment;
    std::string why;
  } cases[] = {
      {{}, "no display (DISPLAY is not set)"},
      {{"DISPLAY=:77"}, "no display at DISPLAY=:77 (nothing answers there)"},
      {{"DISPLAY=unix:77.0"}, "no display at DISPLAY=unix:77.0 (nothing answers there)"},
      {{"DISPLAY=localhost:77"}, "no display at DISPLAY=localhost:77 (nothing answers there)"},
      {{"WAYLAND_DISPLAY=wayland-77", in_runtime},
       "no display at WAYLAND_DISPLAY=wayland-77 (nothing answers there)"},
      {{"DISPLAY=:77", "WAYLAND_DISPLAY=wayland-77", in_runtime},
       "no display at DISPLAY=:77 or WAYLAND_DISPLAY=wayland-77 (nothing answers there)"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    testing_support::RunOptions marked;
    marked.environment = c.environment;
    marked.environment.push_back(testing_support::run_mark(dir.path()));
    const auto outcome = run_program(STAND_IN_PATH, launch_input, dir.path(), marked);
    EXPECT_EQ(outcome.status, 0) << c.why;
    EXPECT_EQ(outcome.err, launch_trace + "dragtrace: not starting the viewer " STAND_IN_VIEWER
                                          ": " + c.why + "; the trajectory is in myfile.txt\n");
    EXPECT_EQ(read_file(dir / "myfile.txt"), launch_record) << c.why;
    EXPECT_FALSE(testing_support::started_a_viewer(dir.path())) << c.why;
  }
}

// The number of a display that answers on TCP at 127.0.0.1, port 6000 +
// the number: the first port from 7000 on that is free, kept open.
std::string tcp_display() {
  for (int number = 1000; number < 2000; ++number) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        listen(fd, SOMAXCONN) == 0) {
      return std::to_string(number);
    }
    close(fd);
  }
  ADD_FAILURE() << "no free port from 7000 on";
  return "";
}

// A display that answers is one, whichever variable names it: the viewer
// starts and nothing is said. Wayland's socket is in XDG_RUNTIME_DIR, or
// at its own path.
TEST(Viewer, StartedWhereADisplayAnswers) {
  ScratchDir runtime;
  ASSERT_GE(testing_support::listen_at((runtime / "wayland-0").string()), 0);
  const std::string number = testing_support::answering_display().substr(std::strlen("DISPLAY=:"));
  const std::vector<std::string> displays[] = {
      {testing_support::answering_display()},
      {"DISPLAY=unix:" + number + ".0"},
      {"DISPLAY=127.0.0.1:" + tcp_display()},
      {"WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR=" + runtime.path().string()},
      {"WAYLAND_DISPLAY=" + (runtime / "wayland-0").string()},
      {"DISPLAY=:77", "WAYLAND_DISPLAY=" + (runtime / "wayland-0").string()},
  };
  for (const auto& environment : displays) {
    ScratchDir dir;
    testing_support::RunOptions options = on_a_display(dir);
    options.environment = environment;
    options.environment.push_back(testing_support::run_mark(dir.path()));
    const auto outcome = run_program(STAND_IN_PATH, launch_input, dir.path(), options);
    EXPECT_EQ(outcome.status, 0) << environment.front();
    EXPECT_EQ(outcome.err, launch_trace) << environment.front();
    EXPECT_TRUE(testing_support::started_a_viewer(dir.path())) << environment.front();
  }
}

// Only a run that landed with a complete file of finite records is shown;
// a trace that could not be written costs the plot nothing.
TEST(Viewer, StartedOnlyAfterARunThatLandedWithAFileToShow) {
  struct Case {
    const char* what;
    const char* input;
    int status;
    bool started;
    testing_support::RunOptions options;
    std::string err;  // standard error, where the row gives it
  };
  Case cases[] = {
      {"stalled", "0 1e17 0 1e-10 0 0 1\n", 1, false, {}, ""},
      {"interrupted", "0 0 100 1e-6 45 0.001 1\n", 130, false, {}, ""},
      {"not finite", "0 5 10 0 45 0.1 1\n", 1, false, {}, ""},
      {"trace lost", "0 0 10 0.01 45 0.1 1\n", 1, true, {}, ""},
      // Worked by hand (the end-to-end tests): three records of 19, 20 and
      // 21 bytes, of which a limit of 40 bytes keeps the first two.
      {"file failed", "0 10 10 0.5 0 0 1\n", 1, false, {},
       "Ri -5 10\nV -5 0 5 10\nR 0.5 5 7.55\nV 0 5 10 10\nR 1 10 2.65\nV 5 10 15 10\n"
       "R 1.5 15 -4.7\ndragtrace: cannot write myfile.txt: " +
           std::string(std::strerror(EFBIG)) + "; it holds the first 2 records\n"},
  };
  // Stopped once the run has begun: its handler is set then.
  cases[1].options.signal = SIGINT;
  cases[1].options.signal_when = [](pid_t program, const testing_support::Outcome&) {
    return testing_support::catches(program, SIGINT);
  };
  cases[3].options.error_to = "/dev/full";
  cases[4].options.file_size_limit = 40;
  for (const Case& c : cases) {
    ScratchDir dir;
    testing_support::RunOptions options = c.options;
    options.environment = on_a_display(dir).environment;
    const testing_support::Outcome outcome = run_program(STAND_IN_PATH, c.input, dir.path(), options);
    EXPECT_EQ(outcome.status, c.status) << c.what;
    if (!c.err.empty()) {
      EXPECT_EQ(outcome.err, c.err) << c.what;
    }
    EXPECT_EQ(testing_support::started_a_viewer(dir.path()), c.started) << c.what;
    if (c.started) {
      EXPECT_TRUE(wait_for([&] { return fs::exists(dir / "viewer-saw.txt"); }, 60s)) << c.what;
    }
  }
}

// --- The real viewer ----------------------------------------------------

bool on_path(const char* program) {
  const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Xvfb on a display of its own choosing, for the length of a test.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return;
    server_ = fork();
    if (server_ == 0) {
      close(pipe_fds[0]);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      const std::string fd = std::to_string(pipe_fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
             "1024x768x24", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipe_fds[1]);
    // The display number and a line end, once the server takes connections;
    // it may come in more than one piece.
    std::string number;
    pollfd ready{pipe_fds[0], POLLIN, 0};
    char c = 0;
    while (number.find('\n') == std::string::npos && poll(&ready, 1, 30000) == 1 &&
           read(pipe_fds[0], &c, 1) == 1) {
      number.push_back(c);
    }
    if (number.find('\n') != std::string::npos) {
      name_ = ":";
      name_ += std::to_string(std::atoi(number.c_str()));
    }
    close(pipe_fds[0]);
  }
  bool running() const { return server_ > 0 && waitpid(server_, nullptr, WNOHANG) == 0; }
  ~VirtualDisplay() {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }
  const std::string& name() const { return name_; }

 private:
  pid_t server_ = -1;
  std::string name_;
};

std::string window_tree(const std::string& display) {
  const std::string command = "xwininfo -display " + display + " -root -tree 2>/dev/null";
  std::string tree;
  if (FILE* out = popen(command.c_str(), "r")) {
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, out)) > 0;) {
      tree.append(chunk, got);
    }
    pclose(out);
  }
  return tree;
}

TEST(RealViewer, XmaximaWindowAppearsAfterDragtraceHasExited) {
  const bool present = access(DEFAULT_VIEWER, X_OK) == 0 && on_path("Xvfb") && on_path("xwininfo");
  if (!present) {
    if (testing_support::under_ci()) FAIL() << DEFAULT_VIEWER << ", Xvfb or xwininfo is missing";
    GTEST_SKIP() << "needs " << DEFAULT_VIEWER << ", Xvfb and xwininfo (x11-utils)";
  }
  VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  ASSERT_TRUE(wait_for([&] { return !window_tree(display.name()).empty(); }, 30s))
      << "no answer from the display " << display.name()
      << (display.running() ? "" : " (Xvfb has ended)");

  ScratchDir dir;
  // The viewer's settings go to a home of its own, not the user's.
  const std::string marker = testing_support::run_mark(dir.path());
  testing_support::RunOptions on_display;
  on_display.environment = {"DISPLAY=" + display.name(), "HOME=" + dir.path().string(), marker};
  const auto outcome = run_program(DRAGTRACE_PATH, launch_input, dir.path(), on_display);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, launch_trace);
  EXPECT_EQ(read_file(dir / "myfile.txt"), launch_record);

  const bool appeared = wait_for(
      [&] {
        std::string tree = window_tree(display.name());
        for (char& c : tree) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return tree.find("maxima") != std::string::npos;
      },
      90s);
  const std::vector<pid_t> viewer = testing_support::processes_marked(marker);
  EXPECT_TRUE(appeared) << "no xmaxima window on " << display.name()
                        << (display.running() ? "" : " (Xvfb has ended)") << ":\n"
                        << window_tree(display.name());
  EXPECT_FALSE(viewer.empty()) << "the viewer is not running";
  for (pid_t pid : viewer) kill(pid, SIGKILL);
  EXPECT_TRUE(wait_for([&] { return testing_support::processes_marked(marker).empty(); }, 10s));
}

}  // namespace
