// The viewer start of the Windows program, under Wine: a stand-in viewer
// started with WinExec, from the path given or from where Maxima's
// installers put it, others' programs passed over, and a viewer found
// nowhere.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <string.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "run_program.h"
#include "viewer_launch.h"
#include "viewer_owner_windows.h"
#include "windows_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::ScratchDir;

using testing_support::wait_for;
const char* const launch_input = testing_support::viewer_launch_input;
const std::string launch_record = testing_support::viewer_launch_record("\r\n");
const std::string launch_trace = testing_support::viewer_launch_trace("\r\n");

// What an installed Maxima folder holds at bin\xmaxima.exe.
enum class Program { stand_in, not_a_program, none };

// Which of its parts belong to another user: Wine gives the files of
// another Unix user to Anonymous Logon, those of its own to the user
// running the program.
enum class Others { nothing, folder, bin, program };

struct Folder {
  std::string path;
  Program program = Program::stand_in;
  Others others = Others::nothing;
};

// Stand-in viewers installed as Maxima's installers put xmaxima.exe, in
// the test's own Wine prefix, and removed again; folders named like
// Maxima's that hold no program or a file that is none; and parts of them
// given to another user (made so with the Unix system's chown: Wine keeps
// no owner a Windows program sets).
class InstalledMaxima {
 public:
  explicit InstalledMaxima(std::initializer_list<std::string> folders,
                           std::initializer_list<std::string> empty_folders = {}) {
    for (const std::string& folder : folders) install({folder});
    for (const std::string& folder : empty_folders) install({folder, Program::none});
  }
  explicit InstalledMaxima(const std::vector<Folder>& folders) {
    for (const Folder& folder : folders) install(folder);
  }
  // A viewer that is still ending keeps its folder a moment longer.
  ~InstalledMaxima() {
    for (const fs::path& folder : folders_) {
      wait_for([&] {
        std::error_code error;
        fs::remove_all(folder, error);
        return !error;
      }, 20s);
    }
  }
  InstalledMaxima(const InstalledMaxima&) = delete;
  InstalledMaxima& operator=(const InstalledMaxima&) = delete;

  // Whether every part meant for another user is that user's.
  bool owned_as_asked() const { return owned_as_asked_; }

 private:
  void install(const Folder& folder) {
    const fs::path& top = folders_.emplace_back(folder.path);
    const fs::path program = top / "bin" / "xmaxima.exe";
    if (folder.program == Program::none) {
      fs::create_directories(top);
      return;
    }
    fs::create_directories(top / "bin");
    fs::copy_file(folder.program == Program::stand_in ? STAND_IN_VIEWER : NOT_A_PROGRAM, program,
                  fs::copy_options::overwrite_existing);
    if (folder.others == Others::nothing) return;
    const fs::path part = folder.others == Others::folder ? top
                          : folder.others == Others::bin  ? top / "bin"
                                                          : program;
    // 65534: nobody, a user other than the one running the test.
    owned_as_asked_ = owned_as_asked_ &&
        testing_support::run_unix_command("chown 65534 '" + testing_support::unix_path(part) +
                                          "'") == 0;
  }

  std::vector<fs::path> folders_;
  bool owned_as_asked_ = true;
};

// The path of the viewer that a run in dir started.
std::string viewer_started(const ScratchDir& dir) {
  if (!wait_for([&] { return fs::exists(dir / "viewer-saw.txt"); }, 20s)) return "none";
  return read_file(dir / "viewer-path.txt");
}

TEST(WindowsViewer, StartedOnceAfterTheFileIsComplete) {
  ScratchDir dir;
  testing_support::write_file(dir / "viewer-gate", "");  // the viewer waits there
  const auto outcome = run_program(STAND_IN_PATH, launch_input, dir.path());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, launch_trace);
  EXPECT_FALSE(fs::exists(dir / "viewer-saw.txt")) << "dragtrace waited for the viewer";
  fs::remove(dir / "viewer-gate");
  wait_for([&] { return fs::exists(dir / "viewer-saw.txt"); }, 20s);
  EXPECT_EQ(read_file(dir / "viewer-saw.txt"), "arguments 0\r\n");
  EXPECT_EQ(read_file(dir / "viewer-starts.txt"), "start\r\n");
  EXPECT_EQ(read_file(dir / "viewer-file-at-start.txt"), launch_record);
}

// 5.10.1 is the newer, though "5.9.0" comes later in string order.
TEST(WindowsViewer, TheNewestInstalledMaximaWhereTheGivenPathHasNone) {
  const InstalledMaxima installed{"C:\\maxima-5.9.0", "C:\\maxima-5.10.1"};
  ScratchDir dir;
  const auto outcome = run_program(MISSING_PATH, launch_input, dir.path());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, launch_trace);
  EXPECT_EQ(viewer_started(dir), "C:\\maxima-5.10.1\\bin\\xmaxima.exe");

  ScratchDir given;
  EXPECT_EQ(run_program(STAND_IN_PATH, launch_input, given.path()).status, 0);
  EXPECT_EQ(fs::path(viewer_started(given)).filename(), "stand_in_viewer.exe")
      << "the path given comes first";
}

// The folders of the newest Maxima and of folders named like one that are
// not (no version, numbers too long for 64 bits, or no program), found
// without a fault: the newest real version starts.
TEST(WindowsViewer, FoldersNamedLikeMaximaButNotAVersionArePassedOver) {
  const InstalledMaxima installed{{"C:\\maxima-5.47.0", "C:\\maxima-5.9.0", "C:\\maxima-",
                                   "C:\\maxima-x.y", "C:\\maxima-5..1", "C:\\maxima-6..1",
                                   "C:\\maxima-6.x", "C:\\maxima-.6",
                                   "C:\\maxima-18446744073709551616",
                                   "C:\\maxima-6.123456789012345678901234567890"},
                                  {"C:\\maxima-20240115123456", "C:\\maxima-4294967296"}};
  ScratchDir dir;
  const auto outcome = run_program(MISSING_PATH, launch_input, dir.path());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, launch_trace);
  EXPECT_EQ(viewer_started(dir), "C:\\maxima-5.47.0\\bin\\xmaxima.exe");
}

// Another user's xmaxima.exe, newer than the installed one, or in a folder
// of another user's, is passed over (any user may make C:\maxima-99.0);
// so is a newer one that is no program: the installed one starts. Where
// none starts, the message says what became of each, newest first.
// Windows' own owners (Administrators, SYSTEM, TrustedInstaller) cannot be
// given to a file under Wine: the test below shows them trusted.
TEST(WindowsViewer, AnotherUsersOrAFailingNewerViewerLeavesTheNextTried) {
  const std::string passed_over = ", not by an administrator, the system or you";
  const std::string anonymous = " is owned by NT AUTHORITY\\ANONYMOUS LOGON" + passed_over;
  struct Case {
    std::vector<Folder> folders;
    std::string started;  // "none": then the message's reason
    std::string reason;
  };
  const Case cases[] = {
      {{{"C:\\maxima-99.0", Program::stand_in, Others::folder}, {"C:\\maxima-5.47.0"}},
       "C:\\maxima-5.47.0\\bin\\xmaxima.exe", ""},
      {{{"C:\\maxima-99.0", Program::stand_in, Others::bin}, {"C:\\maxima-5.47.0"}},
       "C:\\maxima-5.47.0\\bin\\xmaxima.exe", ""},
      {{{"C:\\maxima-99.0", Program::stand_in, Others::program}, {"C:\\maxima-5.47.0"}},
       "C:\\maxima-5.47.0\\bin\\xmaxima.exe", ""},
      {{{"C:\\maxima-6.0", Program::not_a_program}, {"C:\\maxima-5.47.0"}},
       "C:\\maxima-5.47.0\\bin\\xmaxima.exe", ""},
      {{{"C:\\maxima-99.0", Program::stand_in, Others::folder},
        {"C:\\maxima-98.0", Program::stand_in, Others::program},
        {"C:\\maxima-6.0", Program::not_a_program}},
       "none",
       "not there; C:\\maxima-99.0\\bin\\xmaxima.exe: passed over: C:\\maxima-99.0" + anonymous +
           "; C:\\maxima-98.0\\bin\\xmaxima.exe: passed over: C:\\maxima-98.0\\bin\\xmaxima.exe" +
           anonymous + "; C:\\maxima-6.0\\bin\\xmaxima.exe: error code 11 (not a valid program)"},
  };
  for (const Case& c : cases) {
    const InstalledMaxima installed(c.folders);
    if (!installed.owned_as_asked()) {
      if (testing_support::under_ci()) FAIL() << "no file could be given to another user";
      GTEST_SKIP() << "needs root, to give a file to another user with chown";
    }
    ScratchDir dir;
    const long before = testing_support::processes_started();
    const auto outcome = run_program(MISSING_PATH, launch_input, dir.path());
    EXPECT_EQ(outcome.status, 0) << c.started;
    if (c.started != "none") {
      EXPECT_EQ(viewer_started(dir), c.started);
    } else if (before >= 0) {
      // Seen at once: dragtrace alone ran.
      EXPECT_EQ(testing_support::processes_started() - before, 1) << "a viewer was started";
    } else {
      EXPECT_EQ(viewer_started(dir), "none");  // where processes cannot be counted
    }
    const std::string message =
        c.reason.empty() ? ""
                         : "dragtrace: could not start the viewer C:\\nonexistent\\viewer.exe: " +
                               c.reason + "\r\n";
    EXPECT_EQ(outcome.err, launch_trace + message) << c.started;
  }
}

// The owners whose programs are started, and some whose are not: the SIDs
// as Windows documents them (TrustedInstaller's is S-1-5-80 and the SHA-1
// of "TRUSTEDINSTALLER" in UTF-16), and the running user's from its token.
TEST(WindowsViewer, OnlyAdministratorsTheSystemOrTheUserAreTrusted) {
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  alignas(TOKEN_USER) char buffer[256];
  DWORD size = 0;
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size));
  CloseHandle(token);
  const PSID user = reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid;
  char* user_text = nullptr;
  ASSERT_TRUE(ConvertSidToStringSidA(user, &user_text));
  const std::string running_user = user_text;
  LocalFree(user_text);

  struct Case {
    std::string sid;
    bool trusted;
  };
  const Case cases[] = {
      {"S-1-5-32-544", true},  // BUILTIN\Administrators
      {"S-1-5-18", true},      // SYSTEM
      {"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464", true},
      {running_user, true},
      {"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478465", false},
      {"S-1-5-32-545", false},  // BUILTIN\Users
      {"S-1-5-11", false},      // Authenticated Users
      {"S-1-1-0", false},       // Everyone
      {"S-1-5-7", false},       // Anonymous Logon
      {"S-1-5-19", false},      // LOCAL SERVICE
      {running_user + "1", false},
  };
  for (const Case& c : cases) {
    PSID sid = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidA(c.sid.c_str(), &sid)) << c.sid;
    EXPECT_EQ(dragtrace::trusted_owner(sid, user), c.trusted) << c.sid;
    EXPECT_EQ(dragtrace::trusted_owner(sid, nullptr), c.trusted && c.sid != running_user) << c.sid;
    LocalFree(sid);
  }
}

// A Ctrl-C whose thread is made as the viewer is being started but runs
// only after WinExec has returned (under Wine the same event ends the
// viewer being started, so WinExec returns at once): here it is made
// before and held until the viewer has started, or until the run has
// traced its flight where the newest viewer is no program. The stop is
// told once the thread has run, with 130; after a start that failed no
// older viewer is tried, and the failure, likely the event's doing, is not
// told as the viewer's.
TEST(WindowsViewer, AStopWhoseThreadRunsAfterTheStartIsTold) {
  const InstalledMaxima installed(
      std::vector<Folder>{{"C:\\maxima-6.0", Program::not_a_program}, {"C:\\maxima-5.47.0"}});
  struct Case {
    const char* program;
    bool started;
    std::string message;
  };
  const Case cases[] = {
      {STAND_IN_PATH, true,
       "dragtrace: interrupted after 1 step, as the viewer was started; it may be running\r\n"},
      {MISSING_PATH, false, "dragtrace: interrupted after 1 step\r\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    testing_support::write_file(dir / "viewer-gate", "");  // the viewer waits there
    const auto input = testing_support::pipe_for_program(testing_support::ProgramEnd::reads);
    const HANDLE out = testing_support::inheritable_file(dir / "out", GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = testing_support::inheritable_file(dir / "err", GENERIC_WRITE, CREATE_ALWAYS);
    const long before = testing_support::processes_started();
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(testing_support::start_program(c.program, {}, dir.path(), {input.read, out, err},
                                               process));
    // Made while the program waits at its first prompt.
    const HANDLE event = testing_support::delivering(process, CTRL_C_EVENT, true);
    ASSERT_NE(event, nullptr) << GetLastError();
    DWORD written = 0;
    WriteFile(input.write, launch_input, static_cast<DWORD>(strlen(launch_input)), &written, nullptr);
    if (c.started) {
      EXPECT_TRUE(wait_for([&] { return fs::exists(dir / "viewer-starts.txt"); }, 60s));
      EXPECT_EQ(WaitForSingleObject(process.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT))
          << "ended before the event's thread had run";
    } else {
      EXPECT_TRUE(wait_for([&] { return read_file(dir / "err") == launch_trace; }, 60s));
    }
    ResumeThread(event);
    CloseHandle(event);
    EXPECT_EQ(testing_support::wait_for_exit(process, 60000), 130) << c.program;
    for (const HANDLE h : {input.read, input.write, out, err}) CloseHandle(h);
    EXPECT_EQ(read_file(dir / "err"), launch_trace + c.message) << c.program;
    if (!c.started && before >= 0) {
      EXPECT_EQ(testing_support::processes_started() - before, 1) << "a viewer was started";
    }
    fs::remove(dir / "viewer-gate");
    if (c.started) wait_for([&] { return fs::exists(dir / "viewer-saw.txt"); }, 20s);
  }
}

// A variable of this process's environment, as the programs it starts
// inherit it (the C runtime's getenv keeps a copy of its own).
std::optional<std::string> variable(const char* name) {
  char value[32768];
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  if (length == 0 || length >= sizeof value) return std::nullopt;
  return std::string(value, length);
}

// A variable set for the programs this process starts, and put back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name), old_(variable(name)) {
    SetEnvironmentVariableA(name, value.c_str());
  }
  ~ScopedVariable() { SetEnvironmentVariableA(name_, old_ ? old_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The places as the environment names them: the system drive, then the
// 64-bit Program Files folder (what a 32-bit program on 64-bit Windows
// finds nowhere else), the program's own and the 32-bit one, each once.
std::string places_looked() {
  std::string places = variable("SystemDrive").value_or("C:") + "\\maxima-<version>\\bin";
  std::vector<std::string> seen;
  for (const char* name : {"ProgramW6432", "ProgramFiles", "ProgramFiles(x86)"}) {
    const auto folder = variable(name);
    if (!folder || std::find(seen.begin(), seen.end(), *folder) != seen.end()) continue;
    seen.push_back(*folder);
    places += ", " + *folder + "\\Maxima-<version>\\bin, " + *folder +
              "\\Maxima-sbcl-<version>\\bin";
  }
  return places;
}

std::string not_found_message() {
  return "dragtrace: could not start the viewer C:\\nonexistent\\viewer.exe: not there, and no "
         "xmaxima.exe in " +
         places_looked() + "\r\n";
}

// A 64-bit Program Files folder of its own, as the 32-bit program on 64-bit
// Windows sees it: named by the environment alone (no known-folder id
// gives it to a 32-bit program). Wine sets SystemDrive itself for each
// program it starts, so the system drive stays C: here.
TEST(WindowsViewer, The64BitProgramFilesFolderAsTheEnvironmentNamesIt) {
  const std::string programs_64 = "C:\\dragtrace-test-program-files";
  const InstalledMaxima installed{{programs_64 + "\\Maxima-5.47.0"}, {programs_64}};
  const ScopedVariable programs("ProgramW6432", programs_64);
  ScratchDir dir;
  const auto outcome = run_program(MISSING_PATH, launch_input, dir.path());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, launch_trace);
  EXPECT_EQ(viewer_started(dir), programs_64 + "\\Maxima-5.47.0\\bin\\xmaxima.exe");

  const ScopedVariable empty("ProgramW6432", programs_64 + "\\empty");
  ScratchDir nowhere;
  const auto not_found = run_program(MISSING_PATH, launch_input, nowhere.path());
  EXPECT_EQ(not_found.status, 0);
  EXPECT_EQ(not_found.err, launch_trace + not_found_message());
  EXPECT_NE(not_found.err.find("\\maxima-<version>\\bin, " + programs_64 +
                               "\\empty\\Maxima-<version>\\bin, "),
            std::string::npos);
}

TEST(WindowsViewer, FoundNowhereTheMessageNamesThePlacesLooked) {
  ScratchDir dir;
  const auto outcome = run_program(MISSING_PATH, launch_input, dir.path());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, launch_trace + not_found_message());
  EXPECT_EQ(read_file(dir / "myfile.txt"), launch_record);
}

}  // namespace
