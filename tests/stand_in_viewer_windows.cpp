// Stands in for the plotting front end under Wine: notes each start, the
// file as it found it, its own path and its arguments, then says so in its
// working folder. Where that folder holds a file viewer-gate, it first
// waits until the test removes it (a minute at most): the test sees
// dragtrace gone while the viewer still runs.
#include <windows.h>

#include <fstream>
#include <sstream>

namespace {

bool gate_closed() { return GetFileAttributesA("viewer-gate") != INVALID_FILE_ATTRIBUTES; }

void wait_at_gate() {
  const ULONGLONG give_up = GetTickCount64() + 60000;
  while (gate_closed() && GetTickCount64() < give_up) Sleep(10);
}

}  // namespace

int main(int argc, char**) {
  std::ofstream("viewer-starts.txt", std::ios::app) << "start\n";
  std::ostringstream file;
  file << std::ifstream("myfile.txt", std::ios::binary).rdbuf();
  std::ofstream("viewer-file-at-start.txt", std::ios::binary) << file.str();
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::ofstream("viewer-path.txt", std::ios::binary).write(path, length);
  wait_at_gate();
  std::ofstream("viewer-saw.tmp") << "arguments " << argc - 1 << "\n";
  MoveFileA("viewer-saw.tmp", "viewer-saw.txt");
  return 0;
}
