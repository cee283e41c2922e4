#include <windows.h>

#include <string>

#include "viewer.h"

namespace dragtrace {

ViewerStart start_viewer(const char* path) {
  // Quoted, so that a path with blanks ("C:\Program Files (x86)\...") names
  // that one program and no shorter path is tried before it. WinExec starts
  // the program and returns at once; above 31 it started.
  std::string command = "\"";
  command += path;
  command += '"';
  const UINT result = WinExec(command.c_str(), SW_SHOW);
  if (result > 31) return {true, {}};
  return {false, "error code " + std::to_string(result)};
}

}  // namespace dragtrace
