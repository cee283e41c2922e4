/*
 * Reads the /proc files of a process (syscall, status, io, environ) so the tests can tell which
 * call it is blocked in, which signals it catches or has pending, how much it has written, and
 * which processes carry an environment mark. Every query reads the file afresh, and a file that
 * cannot be read gives the "not so" answer: -1, 0, false or an empty field. has_ended uses waitid
 * instead, and leaves the child to be waited for.
 */
#include "process_state.h"

#include <sys/syscall.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "run_program.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

std::string proc_file(pid_t process, const char* name) {
  return "/proc/" + std::to_string(process) + "/" + name;
}

// The system call process is blocked in and its first two arguments, as
// /proc/PID/syscall gives them; number -1 while it runs.
struct BlockedCall {
  long number = -1;
  unsigned long long first_argument = 0;
  unsigned long long second_argument = 0;
};

BlockedCall blocked_call(pid_t process) {
  std::ifstream call(proc_file(process, "syscall"));
  BlockedCall blocked;
  std::string first, second;
  // While the process runs, the file starts with no number, so the read fails and the default
  // number -1 comes back; a process that has gone gives -1 too.
  if (!(call >> blocked.number >> first >> second)) return {};
  // The arguments are written in hexadecimal with a 0x prefix, which base 16 accepts: "0x3" gives
  // 3.
  blocked.first_argument = std::stoull(first, nullptr, 16);
  blocked.second_argument = std::stoull(second, nullptr, 16);
  return blocked;
}

// A field of /proc/PID/status ("SigCgt", ...), as its text.
std::string status_field(pid_t process, const std::string& name, const char* file = "status") {
  std::ifstream status(proc_file(process, file));
  for (std::string line; std::getline(status, line);) {
    // The colon is part of the match, so "SigPnd" never takes "SigPndX", and a field found only
    // inside a longer name such as "nonvoluntary_ctxt_switches" never matches. The text returned
    // keeps its leading blanks, which the number parsers skip.
    if (line.compare(0, name.size() + 1, name + ":") == 0) return line.substr(name.size() + 1);
  }
  return {};
}

// Whether a signal mask of /proc/PID/status holds signal.
bool in_mask(pid_t process, const char* mask, int signal) {
  const std::string bits = status_field(process, mask);
  // Signal n is bit n-1: SIGINT (2) is in a mask of 0x2.
  return !bits.empty() && ((std::stoull(bits, nullptr, 16) >> (signal - 1)) & 1) != 0;
}

}  // namespace

bool blocked_writing(pid_t process, int fd) {
  const BlockedCall call = blocked_call(process);
  // Both the number and the descriptor must match, so a write to another descriptor reads as not
  // blocked.
  return call.number == SYS_write && call.first_argument == static_cast<unsigned>(fd);
}

unsigned long long blocked_write_buffer(pid_t process, int fd) {
  const BlockedCall call = blocked_call(process);
  const bool writing = call.number == SYS_write && call.first_argument == static_cast<unsigned>(fd);
  return writing ? call.second_argument : 0;
}

bool blocked_reading(pid_t process, int fd) {
  const BlockedCall call = blocked_call(process);
  return call.number == SYS_read && call.first_argument == static_cast<unsigned>(fd);
}

bool blocked_opening(pid_t process) { return blocked_call(process).number == SYS_openat; }

bool has_ended(pid_t child) {
  siginfo_t info{};
  // WNOHANG returns 0 with si_pid left 0 while the child still runs, hence the pid check; WNOWAIT
  // leaves it to be waited for.
  return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == child;
}

bool catches(pid_t process, int signal) { return in_mask(process, "SigCgt", signal); }

bool signal_pending(pid_t process, int signal) {
  // SigPnd holds signals sent to the thread, and ShdPnd those sent to the whole process.
  return in_mask(process, "SigPnd", signal) || in_mask(process, "ShdPnd", signal);
}

long voluntary_waits(pid_t process) {
  const std::string count = status_field(process, "voluntary_ctxt_switches");
  return count.empty() ? -1 : std::stol(count);
}

unsigned long long bytes_written(pid_t process) {
  const std::string count = status_field(process, "wchar", "io");
  return count.empty() ? 0 : std::stoull(count);
}

std::vector<pid_t> processes_marked(const std::string& mark) {
  std::vector<pid_t> marked;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename();
    // Only the directories with numeric names are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::istringstream environment(read_file(entry.path() / "environ"));
    for (std::string setting; std::getline(environment, setting, '\0');) {
      if (setting == mark) {
        marked.push_back(std::stoi(name));
        break;
      }
    }
  }
  return marked;
}

}  // namespace testing_support
