// Stands in for the plotting front end under Wine: notes each start, the
// file as it found it, its own path and its arguments, waits a moment
// (dragtrace must be gone by then), then says so in its working folder.
#include <windows.h>

#include <fstream>
#include <sstream>

int main(int argc, char**) {
  std::ofstream("viewer-starts.txt", std::ios::app) << "start\n";
  std::ostringstream file;
  file << std::ifstream("myfile.txt", std::ios::binary).rdbuf();
  std::ofstream("viewer-file-at-start.txt", std::ios::binary) << file.str();
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::ofstream("viewer-path.txt", std::ios::binary).write(path, length);
  Sleep(1000);
  std::ofstream("viewer-saw.tmp") << "arguments " << argc - 1 << "\n";
  MoveFileA("viewer-saw.tmp", "viewer-saw.txt");
  return 0;
}
