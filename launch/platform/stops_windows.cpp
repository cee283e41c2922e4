// The Windows console's events as stops: Ctrl-C and Ctrl-Break as SIGINT,
// the console window closed, logoff and shutdown as SIGHUP (its number, 1,
// though Windows has no such signal), so that the exit statuses are
// Linux's: exit_interrupt and exit_hangup.
#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <atomic>
#include <cwchar>
#include <vector>

#include "platform/stops.h"
#include "run_end/exit_status.h"

namespace launch {
namespace {

constexpr int hangup = 1;

// Set by catch_stops: from then on an event stops the run instead of
// ending the program.
std::atomic<StopFlag*> stop_flag{nullptr};
std::atomic<bool> stopping{false};
// Whether the program started as the only process of its console and
// writes to it: its window closes as it ends. Looked at first thing, before
// any program it starts can join the console.
bool alone_in_window = false;
// While it waits for Enter before it ends: the status it ends with, which
// a console event ends it with at once.
std::atomic<bool> waiting{false};
std::atomic<int> ending_status{0};
// Set once the flag has been set: what run_noting_stops waits for.
std::atomic<HANDLE> noted{nullptr};

int signal_of(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : hangup;
}

static_assert(exit_hangup == 128 + hangup && exit_interrupt == 128 + SIGINT);

// Windows calls this on a thread of its own for each event. It ends the
// process as soon as this returns from a close, logoff or shutdown event
// (or a few seconds later in any case), so the handler waits instead while
// the main thread finishes the pass, writes out every record, closes the
// file and exits, which ends this thread too; the system holds any further
// event meanwhile. During the dialogue, and for a second event after
// Ctrl-C or Ctrl-Break while the run is stopping, the program ends at once.
BOOL WINAPI on_console_event(DWORD event) {
  if (waiting.load()) ExitProcess(static_cast<UINT>(ending_status.load()));
  const int signal = signal_of(event);
  StopFlag* const stop = stop_flag.load();
  if (stop == nullptr || stopping.exchange(true)) ExitProcess(stop_status(signal));
  *stop = signal;
  if (const HANDLE event = noted.load()) SetEvent(event);
  if (signal == hangup) Sleep(INFINITE);
  return TRUE;
}

bool writes_to_console(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

bool started_alone_in_window() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1 &&
         (writes_to_console(STD_OUTPUT_HANDLE) || writes_to_console(STD_ERROR_HANDLE));
}

HANDLE open_console(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// The question on a line of its own: the window may show a prompt left
// open, or an echo.
void ask_for_enter(HANDLE out) {
  constexpr char question[] = "Press Enter to close this window.";
  CONSOLE_SCREEN_BUFFER_INFO screen;
  DWORD written = 0;
  if (GetConsoleScreenBufferInfo(out, &screen) && screen.dwCursorPosition.X != 0) {
    WriteConsoleA(out, "\r\n", 2, &written, nullptr);
  }
  WriteConsoleA(out, question, sizeof question - 1, &written, nullptr);
}

// Keys typed before the question was asked (an Enter pressed during the
// run) do not answer it. Dropped before it is shown: a line typed as soon
// as it appears answers it.
void drop_typed_keys(HANDLE in) { FlushConsoleInputBuffer(in); }

void read_enter(HANDLE in) {
  DWORD mode = 0;
  const bool has_mode = GetConsoleMode(in, &mode) != 0;
  SetConsoleMode(in, ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
  wchar_t typed[64];
  for (DWORD read = 0; ReadConsoleW(in, typed, 64, &read, nullptr) && read != 0;) {
    if (std::wmemchr(typed, L'\n', read) != nullptr || std::wmemchr(typed, L'\r', read) != nullptr) {
      break;
    }
  }
  if (has_mode) SetConsoleMode(in, mode);
}

// Where the console starts the thread that delivers an event.
void* event_routine() {
  return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CtrlRoutine"));
}

// Where thread started; nothing (null) where it cannot be told, or under
// Wine, for a thread made that has not run yet.
void* start_of(HANDLE thread) {
  void* start = nullptr;
  if (NtQueryInformationThread(thread, ThreadQuerySetWin32StartAddress, &start, sizeof start,
                               nullptr) < 0) {
    return nullptr;
  }
  return start;
}

// The threads of this process but the caller's that deliver an event, or
// may (not yet running).
std::vector<HANDLE> event_threads(void* routine) {
  std::vector<HANDLE> threads;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return threads;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != GetCurrentProcessId() ||
        entry.th32ThreadID == GetCurrentThreadId()) {
      continue;
    }
    const HANDLE thread =
        OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
    if (thread == nullptr) continue;  // ended meanwhile
    void* const start = start_of(thread);
    if (start == routine || start == nullptr) {
      threads.push_back(thread);
    } else {
      CloseHandle(thread);
    }
  }
  CloseHandle(snapshot);
  return threads;
}

// A guard against a hang only: the system runs a thread it has made at
// once, and an event's thread calls the handler, which sets the flag first.
constexpr ULONGLONG event_thread_limit_ms = 30000;
// How often a thread that has not run yet is looked at again: nothing
// tells when it starts.
constexpr DWORD not_running_ms = 5;

// Waits until thread has set the flag or ended, or is seen to be no
// event's.
void wait_for_event_thread(HANDLE thread, void* routine, HANDLE noted_event, const StopFlag& stop) {
  const ULONGLONG give_up = GetTickCount64() + event_thread_limit_ms;
  const HANDLE either[] = {noted_event, thread};
  for (;;) {
    void* const start = start_of(thread);
    if (stop != 0 || (start != nullptr && start != routine)) return;
    const ULONGLONG now = GetTickCount64();
    if (now >= give_up) return;
    const DWORD wait = start == nullptr ? not_running_ms : static_cast<DWORD>(give_up - now);
    if (WaitForMultipleObjects(2, either, FALSE, wait) != WAIT_TIMEOUT) return;
  }
}

}  // namespace

void run_noting_stops(const std::function<void()>& call) {
  call();
  StopFlag* const stop = stop_flag.load();
  const HANDLE event = noted.load();
  void* const routine = event_routine();
  if (stop == nullptr || event == nullptr || routine == nullptr) return;
  // Each event on its way: its handler sets the flag, or its thread ends
  // without (Ctrl-C taken by a debugger).
  for (const HANDLE thread : event_threads(routine)) {
    wait_for_event_thread(thread, routine, event, *stop);
    CloseHandle(thread);
  }
}

int stop_status(int signal) { return signal == SIGINT ? exit_interrupt : exit_hangup; }

// Windows has no SIGPIPE: a write to a pipe without a reader fails by
// itself. The console's events are taken from the start, so that Ctrl-C at
// a prompt ends the program with exit_interrupt as on Linux.
void install_event_handlers() {
  alone_in_window = started_alone_in_window();
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

// A stop does not wait: whoever pressed Ctrl-C or closed the window is
// there and wants the program gone, and a closing window gives it seconds
// only. The flag is looked at once the wait is set, so that an event is
// either seen here or ends the wait.
int leave_console(int status) {
  if (!alone_in_window) return status;
  const HANDLE in = open_console(L"CONIN$");
  const HANDLE out = open_console(L"CONOUT$");
  if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE) {
    ending_status.store(status);
    waiting.store(true);
    const StopFlag* const stop = stop_flag.load();
    if (stop == nullptr || *stop == 0) {
      drop_typed_keys(in);
      ask_for_enter(out);
      read_enter(in);
    }
  }
  if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  return status;
}

void catch_stops(StopFlag& stop) {
  noted.store(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  stop_flag.store(&stop);
}

}  // namespace launch
