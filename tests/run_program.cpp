#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "process_state.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Standard input: the text in a file, or, to show that the program does not
// wait for more, in a pipe that stays open until it has ended.
struct Input {
  int read_fd = -1;
  int write_fd = -1;  // open while the program runs, if a pipe
};

Input prepare_input(const std::string& input, const fs::path& file, bool keep_open) {
  if (!keep_open) {
    write_file(file, input);
    return {open(file.c_str(), O_RDONLY), -1};
  }
  int ends[2];
  if (pipe(ends) != 0 || input.size() > 4096 ||
      write(ends[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    throw std::runtime_error("cannot give the input through a pipe");
  }
  return {ends[0], ends[1]};
}

// Sends the signal; a second one once the first is taken, as a second
// Ctrl-C comes while the program is stopping.
void send_signals(pid_t child, const RunOptions& options) {
  kill(child, options.signal);
  if (!options.signal_twice) return;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (signal_pending(child, options.signal) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::yield();
  }
  kill(child, options.signal);
}

// Reads the child's standard output and error until both close and the
// child has ended (a standard error left unread stays open until then),
// sends the signals when their moment comes, and kills a child that has not
// ended within the limit (status -2): the tests never wait forever. The
// kill takes the child's whole process group, which it leads: under GNU
// time the program is the child's child, and it holds the pipes. The child
// is waited for only once the pipes have closed, so that its group's
// number is no other's until then.
void collect(pid_t child, int out_fd, int err_fd, const RunOptions& options, Outcome& outcome) {
  using clock = std::chrono::steady_clock;
  const auto give_up = clock::now() + std::chrono::seconds(60);
  const auto come = [&](const Moment& moment) { return !moment || moment(child, outcome); };
  bool signals_due = options.signal != 0;
  bool hung = false;
  const bool reads_err = options.error_reader != ErrorReader::never_reads;
  const bool reads_err_now = reads_err && options.error_reader != ErrorReader::reads_late;
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {reads_err_now ? err_fd : -1, POLLIN, 0}};
  std::string* texts[2] = {&outcome.out, &outcome.err};
  int wait_status = 0;
  bool ended = false;
  bool err_open = reads_err;
  while (fds[0].fd >= 0 || err_open || !ended) {
    // Signals go to a child still running, never to one that has ended.
    if (signals_due && !ended && come(options.signal_when)) {
      send_signals(child, options);
      signals_due = false;
    }
    if (!hung && clock::now() > give_up) {
      kill(-child, SIGKILL);
      hung = true;
    }
    if (!ended) ended = has_ended(child);
    if (err_open && !reads_err_now && fds[1].fd < 0 &&
        (ended || hung || come(options.error_read_when))) {
      fds[1].fd = err_fd;  // the late reader starts
    }
    if (poll(fds, 2, 10) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[1 << 16];
      const ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
      const bool enough = i == 1 && options.error_reader == ErrorReader::reads_a_little &&
                          texts[i]->size() >= 100;
      if (got > 0 && !enough) {
        texts[i]->append(chunk, static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        if (i == 1) err_open = false;
      }
    }
  }
  if (!reads_err) close(err_fd);
  waitpid(child, &wait_status, 0);
  if (hung) {
    outcome.status = -2;
  } else if (WIFEXITED(wait_status)) {
    outcome.status = WEXITSTATUS(wait_status);
  } else {
    outcome.killed_by = WTERMSIG(wait_status);
  }
}

// In the child: fd from path, if one is given.
void redirect(int fd, const std::string& path, int mode) {
  if (path.empty()) return;
  const int opened = open(path.c_str(), mode);
  if (opened < 0 || dup2(opened, fd) < 0) _exit(126);
  close(opened);
}

}  // namespace

Outcome run_program(const std::string& program, const std::string& input,
                    const fs::path& cwd, const RunOptions& options) {
  ScratchDir capture;
  const fs::path peak = capture / "peak";
  const Input in = prepare_input(input, capture / "in", options.keep_input_open);
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");

  const pid_t child = fork();
  if (child == 0) {
    // A group of its own, for the kill at the limit (see collect). The
    // terminal's signals no longer reach it, which no test uses: a test
    // signals the child itself.
    setpgid(0, 0);
    if (in.read_fd < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    dup2(in.read_fd, 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    redirect(0, options.input_from, O_RDONLY);
    redirect(1, options.output_to, O_WRONLY);
    redirect(2, options.error_to, O_WRONLY);
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1], in.read_fd, in.write_fd}) {
      if (fd > 2) close(fd);
    }
    if (options.ignored_signal != 0) signal(options.ignored_signal, SIG_IGN);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const std::string& setting : options.environment) {
      putenv(const_cast<char*>(setting.c_str()));
    }
    if (options.file_size_limit != 0) {
      // A disk that fills: writes past the limit raise SIGXFSZ, which the
      // program must ignore itself, and then fail with EFBIG.
      const rlimit limit{options.file_size_limit, options.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<const char*> argv;
    if (options.measure_memory) {
      // Through GNU time: a child forked from this large process would
      // report this process's peak as its own.
      argv = {"/usr/bin/time", "-f", "%M", "-o", peak.c_str()};
    }
#ifdef DRAGTRACE_PROGRAM_EMULATOR
    // Programs this kernel refuses: the emulator that runs this test
    // program runs them too.
    argv.push_back(DRAGTRACE_PROGRAM_EMULATOR);
#endif
    argv.push_back(program.c_str());
    for (const std::string& argument : options.arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    execv(argv[0], const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  setpgid(child, child);  // as the child does: set before either goes on
  close(in.read_fd);
  close(out_pipe[1]);
  close(err_pipe[1]);
  Outcome outcome;
  collect(child, out_pipe[0], err_pipe[0], options, outcome);
  if (in.write_fd >= 0) close(in.write_fd);
  if (options.measure_memory) {
    // The last line; a line about a non-zero status may come before it.
    const std::string report = read_file(peak);
    const auto last = report.find_last_of('\n', report.size() >= 2 ? report.size() - 2 : 0);
    outcome.peak_kib = std::atol(report.c_str() + (last == std::string::npos ? 0 : last + 1));
  }
  return outcome;
}

int listen_at(const std::string& name) {
  sockaddr_un address{};
  if (name.empty() || name.size() >= sizeof address.sun_path) return -1;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.data(), name.size());
  if (name[0] == '@') address.sun_path[0] = '\0';
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() +
                                             (name[0] == '@' ? 0 : 1));
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
      listen(fd, SOMAXCONN) == 0) {
    return fd;
  }
  const int error = errno;
  if (fd >= 0) close(fd);
  errno = error;
  return -1;
}

std::string answering_display() {
  static const std::string setting = [] {
    for (int number = 1000; number < 2000; ++number) {
      // Put together in a buffer: g++ 12 sees an overlap that is not there
      // (-Wrestrict) in the 32-bit build's string concatenation.
      char socket_name[32];
      std::snprintf(socket_name, sizeof socket_name, "@/tmp/.X11-unix/X%d", number);
      if (listen_at(socket_name) >= 0) {
        char setting_text[24];
        std::snprintf(setting_text, sizeof setting_text, "DISPLAY=:%d", number);
        return std::string(setting_text);
      }
      if (errno != EADDRINUSE) break;
    }
    throw std::runtime_error(std::string("no display to listen on: ") + std::strerror(errno));
  }();
  return setting;
}

}  // namespace testing_support
