// Starting a Windows program with standard handles of the test's choosing,
// and waiting for it: what run_program_windows.cpp and the console tests
// share.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"

namespace testing_support {

// A file the started program inherits as one of its standard handles.
HANDLE inheritable_file(const std::filesystem::path& path, DWORD access, DWORD disposition);

// "/work/x.exe" as Windows programs under Wine name it: "Z:\work\x.exe".
std::string windows_path(const std::string& path);

struct StandardHandles {
  HANDLE in, out, err;
};

// Starts program with arguments in cwd; false if it could not be started.
bool start_program(const std::string& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& cwd, const StandardHandles& handles,
                   PROCESS_INFORMATION& process);

// The two ends of a pipe; only the one the program is given is inherited.
struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};
enum class ProgramEnd { reads, writes };
Pipe pipe_for_program(ProgramEnd end);

// Runs program in cwd with standard input from in, output and error kept.
Outcome run_with_input(const std::string& program, const std::vector<std::string>& arguments,
                       HANDLE in, const std::filesystem::path& cwd);

// The Unix path of a Windows one, under Wine; "" elsewhere.
std::string unix_path(const std::filesystem::path& path);

// Runs a shell command of the Unix system, as Wine lets a Windows program
// start Unix programs, and waits for it: its exit status, or -1 where it
// cannot be run (not under Wine) or has not ended within a minute.
int run_unix_command(const std::string& command);

// A FIFO made with the Unix system's mkfifo, where Wine lets it be made,
// and removed again with rm: Windows cannot remove it, and the removal of
// a scratch folder that holds it never ends.
class UnixFifo {
 public:
  explicit UnixFifo(const std::filesystem::path& path);
  ~UnixFifo();
  UnixFifo(const UnixFifo&) = delete;
  UnixFifo& operator=(const UnixFifo&) = delete;
  // Made, and python3 there to tell how full it is.
  bool made() const { return made_; }
  // Whether a writer waits: Linux says it cannot take a write now.
  bool full() const;

 private:
  std::string unix_path_;
  bool made_ = false;
};

// The thread in the program that delivers event as the console does, at
// kernel32's CtrlRoutine, or nullptr; suspended: made, not yet run.
HANDLE delivering(const PROCESS_INFORMATION& process, DWORD event, bool suspended = false);

// Waits for the started program and closes its handles; its exit status, or
// -2 when it had not ended within limit_ms and was killed (hung).
int wait_for_exit(PROCESS_INFORMATION& process, DWORD limit_ms);

// How many processes this one has started since it first asked, with those
// they started in turn; -1 where it cannot tell. It joins a job, which every
// process it starts joins too from the moment it is started, and the system
// (Wine's server) counts them.
long processes_started();

}  // namespace testing_support
