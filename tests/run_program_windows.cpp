// Runs a program on Windows (here: under Wine) the way run_program.cpp does
// on Linux: standard input from a file, output and error kept. Only what
// the Windows tests use is here: arguments, but no signals, limits or
// memory figures.
#include <windows.h>

#include <chrono>
#include <string>

#include "run_program.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

HANDLE inheritable(const fs::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// "/work/x.exe" as Windows programs under Wine name it: "Z:\work\x.exe".
std::string windows_path(const std::string& path) {
  std::string named = path.front() == '/' ? "Z:" + path : path;
  for (char& c : named) {
    if (c == '/') c = '\\';
  }
  return named;
}

}  // namespace

Outcome run_program(const std::string& program, const std::string& input,
                    const fs::path& cwd, const RunOptions& options) {
  ScratchDir capture;
  write_file(capture / "in", input);
  const HANDLE in = inheritable(capture / "in", GENERIC_READ, OPEN_EXISTING);
  const HANDLE out = inheritable(capture / "out", GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE err = inheritable(capture / "err", GENERIC_WRITE, CREATE_ALWAYS);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  std::string command = "\"";
  command += windows_path(program);
  command += '"';
  for (const std::string& argument : options.arguments) command += " \"" + argument + "\"";
  const std::string folder = cwd.string();
  PROCESS_INFORMATION process{};
  Outcome outcome;
  if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     folder.c_str(), &startup, &process)) {
    // A program that has not ended within a minute is killed: hung.
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_TIMEOUT) {
      TerminateProcess(process.hProcess, 1);
      WaitForSingleObject(process.hProcess, INFINITE);
      outcome.status = -2;
    } else {
      DWORD code = 0;
      GetExitCodeProcess(process.hProcess, &code);
      outcome.status = static_cast<int>(code);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  outcome.out = read_file(capture / "out");
  outcome.err = read_file(capture / "err");
  return outcome;
}

}  // namespace testing_support
