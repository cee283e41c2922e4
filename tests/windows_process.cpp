/*
 * Helpers for tests that run Windows programs under Wine: starting a program with standard handles
 * the test picks, making pipes whose test end is not inherited, waiting with a time limit, and
 * reaching the Unix side through Wine. start_program hands back a PROCESS_INFORMATION that
 * wait_for_exit must later take, as it closes both handles; run_with_input does both around two
 * capture files. run_unix_command depends on unix_path, and UnixFifo on both. processes_started
 * makes its job on the first call, so only processes started after that are counted.
 */
#include "windows_process.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "viewer_launch.h"

namespace testing_support {

HANDLE inheritable_file(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  // Inheritable, so the child gets it when started with handle inheritance; both share flags keep
  // other opens of the same file from being refused.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string windows_path(const std::string& path) {
  // Only a leading slash gets the drive: "/work/x.exe" becomes "Z:\work\x.exe", while "a/b.exe"
  // stays relative as "a\b.exe".
  std::string named = path.front() == '/' ? "Z:" + path : path;
  for (char& c : named) {
    if (c == '/') c = '\\';
  }
  return named;
}

bool start_program(const std::string& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& cwd, const StandardHandles& handles,
                   PROCESS_INFORMATION& process) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = handles.in;
  startup.hStdOutput = handles.out;
  startup.hStdError = handles.err;
  // The program is quoted so a path with spaces stays one word; each argument is wrapped in quotes
  // the same way.
  std::string command = "\"";
  command += windows_path(program);
  command += '"';
  for (const std::string& argument : arguments) command += " \"" + argument + "\"";
  const std::string folder = cwd.string();
  // Cleared first, so a start that fails leaves no stale handles behind.
  process = {};
  // Inheritance on, so the three standard handles reach the child; CreateProcessA needs a writable
  // command buffer, hence data().
  return CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        folder.c_str(), &startup, &process) != 0;
}

Pipe pipe_for_program(ProgramEnd end) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Pipe pipe;
  CreatePipe(&pipe.read, &pipe.write, &inherit, 0);
  // The test's own end must not reach the program: a reader that holds the
  // write end itself never sees the end of its input.
  SetHandleInformation(end == ProgramEnd::reads ? pipe.write : pipe.read, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

Outcome run_with_input(const std::string& program, const std::vector<std::string>& arguments,
                       HANDLE in, const std::filesystem::path& cwd) {
  ScratchDir capture;
  const StandardHandles handles{in, inheritable_file(capture / "out", GENERIC_WRITE, CREATE_ALWAYS),
                                inheritable_file(capture / "err", GENERIC_WRITE, CREATE_ALWAYS)};
  Outcome outcome;
  PROCESS_INFORMATION process{};
  if (start_program(program, arguments, cwd, handles, process)) {
    // A program that has not ended within a minute is killed: hung.
    outcome.status = wait_for_exit(process, 60000);
  }
  // Only the two capture handles are closed here; in stays the caller's to close.
  CloseHandle(handles.out);
  CloseHandle(handles.err);
  outcome.out = read_file(capture / "out");
  outcome.err = read_file(capture / "err");
  return outcome;
}

int wait_for_exit(PROCESS_INFORMATION& process, DWORD limit_ms) {
  int status = -2;
  if (WaitForSingleObject(process.hProcess, limit_ms) == WAIT_TIMEOUT) {
    // Killed with code 1, then waited for without limit so the handles are closed only once it has
    // ended; status stays -2.
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
  } else {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    status = static_cast<int>(code);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status;
}

std::string unix_path(const std::filesystem::path& path) {
  using UnixName = char*(__cdecl*)(const wchar_t*);
  // wine_get_unix_file_name is looked up by name, as only Wine's kernel32 has it; elsewhere the
  // lookup fails and "" is returned.
  const auto unix_name = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (unix_name == nullptr) return {};
  char* name = unix_name(std::filesystem::absolute(path).c_str());
  if (name == nullptr) return {};
  std::string named = name;
  // The name comes back on the process heap, so it is freed there once copied.
  HeapFree(GetProcessHeap(), 0, name);
  return named;
}

// Wine does not give a Unix program's exit status to the Windows program
// that started it: the command leaves it in a file.
int run_unix_command(const std::string& command) {
  ScratchDir dir;
  const std::string status = unix_path(dir / "status");
  if (status.empty()) return -1;
  // The status goes to a ".part" file renamed when written, so the wait below never reads a
  // half-written number: a command ending with 32 leaves "32", and atoi gives 32.
  std::string line = "Z:\\bin\\sh -c \"" + command + "; echo $? >'" + status + ".part' && mv '" +
                     status + ".part' '" + status + "'\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return -1;
  }
  // The handles are let go at once; the status file, not the process, tells when the command has
  // ended.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (!wait_for([&] { return std::filesystem::exists(dir / "status"); }, std::chrono::seconds(60))) {
    return -1;
  }
  return std::atoi(read_file(dir / "status").c_str());
}

UnixFifo::UnixFifo(const std::filesystem::path& path) : unix_path_(unix_path(path)) {
  // Made only when python3 is found and mkfifo succeeds, as the && chain stops at the first
  // failure.
  made_ = !unix_path_.empty() &&
          run_unix_command("command -v python3 >/dev/null && mkfifo '" + unix_path_ + "'") == 0;
}

// A pipe is writable while a page of it is free (poll's POLLOUT). One more
// writer, that writes nothing, changes nothing for the others.
bool UnixFifo::full() const {
  // The script exits 1 when select finds the FIFO writable and 0 when not, so a 0 here means full;
  // an open that fails, as with no reader, ends in a nonzero exit and reads as not full.
  return run_unix_command("python3 -c 'import os, select, sys; "
                          "f = os.open(sys.argv[1], os.O_WRONLY | os.O_NONBLOCK); "
                          "sys.exit(bool(select.select([], [f], [], 0)[1]))' '" +
                          unix_path_ + "'") == 0;
}

UnixFifo::~UnixFifo() {
  if (made_) run_unix_command("rm -f '" + unix_path_ + "'");
}

HANDLE delivering(const PROCESS_INFORMATION& process, DWORD event, bool suspended) {
  const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CtrlRoutine")));
  if (routine == nullptr) return nullptr;
  // The event goes in as the thread's parameter; a suspended thread lets the caller choose when it
  // runs.
  return CreateRemoteThread(process.hProcess, nullptr, 0, routine,
                            reinterpret_cast<void*>(std::uintptr_t{event}),
                            suspended ? CREATE_SUSPENDED : 0, nullptr);
}

long processes_started() {
  // Made once; this process joins it, so programs started later join too; on any failure it stays
  // null and every call answers -1.
  static const HANDLE job = [] {
    const HANDLE made = CreateJobObjectA(nullptr, nullptr);
    if (made != nullptr && !AssignProcessToJobObject(made, GetCurrentProcess())) {
      CloseHandle(made);
      return HANDLE{nullptr};
    }
    return made;
  }();
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION counts{};
  if (job == nullptr || !QueryInformationJobObject(job, JobObjectBasicAccountingInformation,
                                                   &counts, sizeof counts, nullptr)) {
    return -1;
  }
  // TotalProcesses counts this process as well: after two programs that start nothing, 3 gives 2.
  return static_cast<long>(counts.TotalProcesses) - 1;  // not this one
}

}  // namespace testing_support
