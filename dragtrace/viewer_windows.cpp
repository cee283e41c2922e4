#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <string.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "viewer.h"

namespace dragtrace {

const char* const viewer_help =
    R"(At the end it starts Maxima's plotting front end, xmaxima, from where
Maxima is installed.
)";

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

ViewerStart win_exec(const std::string& path) {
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

bool is_file(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A folder where Maxima's installers put their versions, each in a folder
// of its own named prefix + version.
struct Place {
  std::string under;   // the system drive ("C:\") or a Program Files folder, with its "\"
  std::string prefix;  // "maxima-": Windows matches names without case
};

std::optional<std::string> known_folder(REFKNOWNFOLDERID id) {
  PWSTR wide = nullptr;
  std::optional<std::string> folder;
  if (SHGetKnownFolderPath(id, 0, nullptr, &wide) == S_OK) {
    char narrow[MAX_PATH * 4];
    if (WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr) > 0) {
      folder = std::string(narrow) + "\\";
    }
  }
  CoTaskMemFree(wide);
  return folder;
}

// A folder as the environment names it, with its "\", or nothing.
std::optional<std::string> environment_folder(const char* variable) {
  char value[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA(variable, value, sizeof value);
  if (length == 0 || length >= sizeof value) return std::nullopt;
  return std::string(value, length) + "\\";
}

// Today's installers default to C:\maxima-<version> on the system drive,
// which need not be C:. Older ones used the Program Files folders: the
// 64-bit one, which only the environment names for a 32-bit program (both
// known-folder ids give it the 32-bit one), then the program's own and the
// 32-bit one; each folder once.
std::vector<Place> maxima_places() {
  std::vector<Place> places = {{environment_folder("SystemDrive").value_or("C:\\"), "maxima-"}};
  std::vector<std::string> seen;
  for (const auto& folder : {environment_folder("ProgramW6432"), known_folder(FOLDERID_ProgramFiles),
                             known_folder(FOLDERID_ProgramFilesX86)}) {
    if (!folder) continue;
    bool known = false;
    for (const std::string& other : seen) known = known || _stricmp(other.c_str(), folder->c_str()) == 0;
    if (known) continue;
    seen.push_back(*folder);
    places.push_back({*folder, "Maxima-"});
    places.push_back({*folder, "Maxima-sbcl-"});
  }
  return places;
}

using Version = std::vector<std::uint64_t>;

// "5.47.0" as 5, 47, 0: numbers joined by single dots, from the start;
// what follows the last number (a letter, "-2") does not count. A folder's
// name is outside input: anything else ("", "x.y", "5..1"), or a number too
// long for 64 bits, is no version, and the folder is passed over.
std::optional<Version> version_of(std::string_view text) {
  Version version;
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  for (;;) {
    std::uint64_t number = 0;
    const auto [after, error] = std::from_chars(at, end, number);
    if (error != std::errc()) return std::nullopt;
    version.push_back(number);
    if (after == end || *after != '.') return version;
    at = after + 1;
  }
}

struct Found {
  Version version;
  std::string path;
};

// Every <under><prefix><version>\bin\xmaxima.exe there is.
void look_in(const Place& place, std::vector<Found>& found) {
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA((place.under + place.prefix + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // The pattern may also have matched a short (8.3) name alone.
    const std::string_view name = entry.cFileName;
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || name.size() < place.prefix.size() ||
        _strnicmp(name.data(), place.prefix.c_str(), place.prefix.size()) != 0) {
      continue;
    }
    const auto version = version_of(name.substr(place.prefix.size()));
    const std::string path = place.under + entry.cFileName + "\\bin\\xmaxima.exe";
    if (version && is_file(path)) found.push_back({*version, path});
  } while (FindNextFileA(search, &entry));
  FindClose(search);
}

// The newest by version number: 5.10 after 5.9.
std::optional<std::string> newest_installed(const std::vector<Place>& places) {
  std::vector<Found> found;
  for (const Place& place : places) look_in(place, found);
  const Found* newest = nullptr;
  for (const Found& f : found) {
    if (newest == nullptr || f.version > newest->version) newest = &f;
  }
  if (newest == nullptr) return std::nullopt;
  return newest->path;
}

std::string named(const std::vector<Place>& places) {
  std::string names;
  for (const Place& place : places) {
    if (!names.empty()) names += ", ";
    names += place.under + place.prefix + "<version>\\bin";
  }
  return names;
}

}  // namespace

// A Windows console always has a desktop to show the viewer on.
std::optional<std::string> why_no_viewer() { return std::nullopt; }

// The path given first; where it has no program, the newest Maxima
// installed where its installers put it.
ViewerStart start_viewer(const char* path) {
  if (is_file(path)) return win_exec(path);
  const std::vector<Place> places = maxima_places();
  const auto installed = newest_installed(places);
  if (!installed) {
    return {false, "not there, and no xmaxima.exe in " + named(places)};
  }
  ViewerStart start = win_exec(*installed);
  if (!start.started) start.reason = "not there; " + *installed + ": " + start.reason;
  return start;
}

}  // namespace dragtrace
