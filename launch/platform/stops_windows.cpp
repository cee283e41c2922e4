// The Windows console's events as stops: Ctrl-C and Ctrl-Break as SIGINT,
// the console window closed, logoff and shutdown as SIGHUP (its number, 1,
// though Windows has no such signal), so that the exit statuses are
// Linux's: exit_interrupt and exit_hangup.
#include <windows.h>

#include <atomic>
#include <cwchar>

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
// run) do not answer it: only a line typed after it does.
void read_enter(HANDLE in) {
  FlushConsoleInputBuffer(in);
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

}  // namespace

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
      ask_for_enter(out);
      read_enter(in);
    }
  }
  if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  return status;
}

void catch_stops(StopFlag& stop) { stop_flag.store(&stop); }

}  // namespace launch
