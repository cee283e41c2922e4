#include <windows.h>

#include <string>

#include "viewer.h"

namespace dragtrace {
namespace {

// WinExec's codes below 32, as a person reads them.
const char* meaning_of(UINT code) {
  switch (code) {
    case 0:
      return "out of memory or resources";
    case ERROR_FILE_NOT_FOUND:
      return "file not found";
    case ERROR_PATH_NOT_FOUND:
      return "path not found";
    case ERROR_BAD_FORMAT:
      return "not a valid program";
    default:
      return "the program could not be started";
  }
}

}  // namespace

// A Windows console always has a desktop to show the viewer on.
std::optional<std::string> why_no_viewer() { return std::nullopt; }

ViewerStart start_viewer(const char* path) {
  // Quoted, so that a path with blanks ("C:\Program Files (x86)\...") names
  // that one program and no shorter path is tried before it. WinExec starts
  // the program and returns at once; above 31 it started.
  std::string command = "\"";
  command += path;
  command += '"';
  const UINT result = WinExec(command.c_str(), SW_SHOW);
  if (result > 31) return {true, {}};
  return {false, "error code " + std::to_string(result) + " (" + meaning_of(result) + ")"};
}

}  // namespace dragtrace
