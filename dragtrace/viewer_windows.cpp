#include <windows.h>
#include <aclapi.h>
#include <knownfolders.h>
#include <sddl.h>
#include <shlobj.h>

#include <string.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "viewer.h"
#include "viewer_owner_windows.h"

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

ViewerStart win_exec(const std::string& path) {
  // Quoted, so that a path with blanks ("C:\Program Files (x86)\...") names
  // that one program and no shorter path is tried before it. WinExec starts
  // the program and returns at once; above 31 it started.
  std::string command = "\"";
  command += path;
  command += '"';
  UINT result = 0;
  launch::run_noting_stops([&] { result = WinExec(command.c_str(), SW_SHOW); });
  if (result > 31) return {true, {}};
  return {false, "error code " + std::to_string(result) + " (" + meaning_of(result) + ")"};
}

bool is_file(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string system_reason(DWORD error) {
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                        text[length - 1] == '.')) {
    --length;
  }
  if (length == 0) return "system error " + std::to_string(error);
  return std::string(text, length);
}

// An account as Windows names it ("BUILTIN\Administrators"), or its SID.
std::string account_name(PSID sid) {
  char name[256];
  char domain[256];
  DWORD name_size = sizeof name;
  DWORD domain_size = sizeof domain;
  SID_NAME_USE use;
  if (LookupAccountSidA(nullptr, sid, name, &name_size, domain, &domain_size, &use)) {
    return domain_size > 0 ? std::string(domain) + "\\" + name : std::string(name);
  }
  char* text = nullptr;
  if (!ConvertSidToStringSidA(sid, &text)) return "an unknown account";
  std::string shown = text;
  LocalFree(text);
  return shown;
}

struct LocalFreed {
  void operator()(void* memory) const { LocalFree(memory); }
};

// The user this program runs as, from its token; nothing if it cannot be
// read (then only the system's accounts are trusted).
std::unique_ptr<void, LocalFreed> running_user() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::unique_ptr<void, LocalFreed> user(size > 0 ? LocalAlloc(LMEM_FIXED, size) : nullptr);
  std::unique_ptr<void, LocalFreed> sid;
  if (user && GetTokenInformation(token, TokenUser, user.get(), size, &size)) {
    const PSID own = static_cast<TOKEN_USER*>(user.get())->User.Sid;
    const DWORD length = GetLengthSid(own);
    sid.reset(LocalAlloc(LMEM_FIXED, length));
    if (sid && !CopySid(length, sid.get(), own)) sid.reset();
  }
  CloseHandle(token);
  return sid;
}

// Why path is not trusted, or nothing: its owner, read from its security
// descriptor, must be trusted_owner's.
std::optional<std::string> untrusted(const std::string& path, PSID user) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD error = GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                            &owner, nullptr, nullptr, nullptr, &descriptor);
  if (error != ERROR_SUCCESS) return "the owner of " + path + " could not be read: " + system_reason(error);
  std::optional<std::string> why;
  if (owner == nullptr || !trusted_owner(owner, user)) {
    why = path + " is owned by " + (owner != nullptr ? account_name(owner) : "nobody");
  }
  LocalFree(descriptor);
  return why;
}

// A program any user could have put there is not started: the program and
// every folder above it, up to the drive's root, must belong to an
// administrator, the system or the user running this program (who could
// start any program anyway). The owner is asked, not the folder's access
// list: whoever owns a folder may give themselves every right in it.
std::optional<std::string> why_not_trusted(const std::string& program, PSID user) {
  std::vector<std::string> chain = {program};
  for (std::size_t end = program.find_last_of('\\'); end != std::string::npos && end > 0;
       end = program.find_last_of('\\', end - 1)) {
    const std::string folder = program.substr(0, end);
    if (folder.find('\\') == std::string::npos) break;  // "C:": the root, trusted by the system
    chain.push_back(folder);
  }
  // From the top down: the owner of an outer folder could have made the inner ones.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (auto why = untrusted(*it, user)) {
      return "passed over: " + *why + ", not by an administrator, the system or you";
    }
  }
  return std::nullopt;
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

// Newest first by version number: 5.10 before 5.9.
std::vector<Found> installed_newest_first(const std::vector<Place>& places) {
  std::vector<Found> found;
  for (const Place& place : places) look_in(place, found);
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return a.version > b.version; });
  return found;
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

// The path given first; where it has no program, or one that is not
// trusted or does not start, the installed Maximas, newest first, until one
// starts, or a stop comes. When none does, what happened to each.
ViewerStart start_viewer(const char* path, const launch::StopFlag& stop) {
  const auto user = running_user();
  // A trusted program started, or why not.
  const auto start_trusted = [&](const std::string& program) {
    if (auto why = why_not_trusted(program, user.get())) return ViewerStart{false, *why};
    return win_exec(program);
  };
  ViewerStart given = is_file(path) ? start_trusted(path) : ViewerStart{false, "not there"};
  if (given.started || stop != 0) return given;
  const std::vector<Place> places = maxima_places();
  const std::vector<Found> installed = installed_newest_first(places);
  if (installed.empty()) return {false, given.reason + ", and no xmaxima.exe in " + named(places)};
  std::string reasons = given.reason;
  for (const Found& found : installed) {
    const ViewerStart start = start_trusted(found.path);
    if (start.started) return start;
    reasons += "; " + found.path + ": " + start.reason;
    if (stop != 0) return {false, reasons};
  }
  return {false, reasons};
}

}  // namespace dragtrace
