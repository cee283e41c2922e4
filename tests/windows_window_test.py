"""The window that stays: a Windows program that is the only process of its
console asks "Press Enter to close this window." once it has said
everything, and waits for Enter; one that shares its console, or writes
nothing to it, does not; a stop does not wait, and Ctrl-C at the question
ends the wait at once.

Wine gives a program started from a terminal a console of its own, as a
double click does on Windows: each case runs under wine64 on a
pseudo-terminal, which stands in for the window; Ctrl-C is the SIGINT a
terminal sends, which Wine delivers as the console's Ctrl-C event. Not
exercised here: a real double click in Explorer, the window's close
button (a terminal has none to send), and keys typed ahead during the run,
which the wait discards (when Wine's console takes them from the terminal
is not the test's to order).

    windows_window_test.py WINE DRAGTRACE_MISSING_VIEWER ARCTRACE
"""
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import tty

wine, dragtrace, arctrace = sys.argv[1:4]
question = "Press Enter to close this window."
under_ci = os.environ.get("CI") == "true"
if not shutil.which(wine):
    print(f"{'FAIL' if under_ci else 'SKIP'}: needs {wine}", file=sys.stderr)
    sys.exit(1 if under_ci else 77)
failures = []
folder = tempfile.mkdtemp()
for program in (dragtrace, arctrace):
    shutil.copy(program, folder)
drag, arc = (os.path.basename(p) for p in (dragtrace, arctrace))


class Window:
    """A command run by bash on a pseudo-terminal, in the scratch folder."""

    def __init__(self, command):
        self.command = command
        main, terminal = pty.openpty()
        # Keys as a console's keyboard gives them, for Wine's console to
        # take: Enter is CR, Ctrl-C the byte 3, nothing echoed by the
        # terminal itself.
        tty.setraw(terminal)
        self.main = main
        self.process = subprocess.Popen(["bash", "-c", command], cwd=folder, stdin=terminal,
                                        stdout=terminal, stderr=terminal, start_new_session=True)
        os.close(terminal)
        self.shown = ""

    def read(self, until, limit=60):
        """What the terminal shows, until the text until appears or the
        program has ended (None): the limit only guards against a hang."""
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            if until is not None and until in self.plain():
                return True
            ready, _, _ = select.select([self.main], [], [], 0.1)
            if ready:
                try:
                    chunk = os.read(self.main, 4096)
                except OSError:  # the terminal's last process has gone
                    chunk = b""
                if not chunk:
                    break
                self.shown += chunk.decode(errors="replace")
        return until is not None and until in self.plain()

    def plain(self):
        """The text without the terminal's escape sequences."""
        shown = re.sub(r"\x1b\[(\d*)C", lambda m: " " * int(m.group(1) or 1), self.shown)
        return re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07|\r", "", shown)

    def type(self, text):
        os.write(self.main, text.encode())

    def interrupt(self):
        """Ctrl-C as a terminal sends it, SIGINT, which Wine's console
        delivers as its Ctrl-C event."""
        os.killpg(self.process.pid, signal.SIGINT)

    def status(self):
        try:
            return self.process.wait(60)  # a hang guard
        except subprocess.TimeoutExpired:
            self.process.kill()
            return "hung"
        finally:
            self.read(None, limit=1)
            os.close(self.main)


def check(ok, what, window):
    if not ok:
        failures.append(f"{what}: {window.command}: {window.plain()!r}")


def waits(command, typed, message, expected_status, prompted=True):
    """Alone in its console: says message, then asks, and ends only once
    Enter is pressed, with the run's status."""
    window = Window(command)
    if typed:
        check(not prompted or window.read("Koordinata X0"), "no prompt", window)
        window.type(typed)
    check(window.read(question), "not asked", window)
    check(message in window.plain().split(question)[0], f"not said before: {message}", window)
    check(window.process.poll() is None, "ended without Enter", window)
    window.type("\r")
    check(window.status() == expected_status, f"status, not {expected_status}", window)


def does_not_wait(command, typed, expected_status, then=None):
    """Ends by itself, never asking."""
    window = Window(command)
    if typed:
        check(window.read("Koordinata X0"), "no prompt", window)
        window.type(typed)
    if then:
        check(window.read(then), f"never showed {then}", window)
        window.interrupt()
    window.read(None)
    check(question not in window.plain(), "asked", window)
    check(window.status() == expected_status, f"status, not {expected_status}", window)


w = f"'{wine}'"
try:
    waits(f"{w} {arc} --version", "", "arctrace ", 0)
    waits(f"{w} {drag} --summary", "0 0 10 0.1 x 0.1 1\r", '"ugol" needs a number', 1)
    waits(f"{w} {drag}", "0 0 10 0.1 45 0.1 1\r", "could not start the viewer", 0)
    # Its messages on the console, its output elsewhere.
    waits(f"{w} {arc} --summary >/dev/null", "0 0 10 0.1 45\r", "lands at x = ", 0, False)
    # Sharing its console with cmd, or writing nothing to it.
    does_not_wait(f"{w} cmd /c {arc} --version", "", 0)
    does_not_wait(f"{w} {arc} --version >out.txt 2>&1", "", 0)
    # Ctrl-C during a long run stops it, and does not wait; at the question
    # it ends the wait with the run's status.
    does_not_wait(f"{w} {drag}", "0 0 10 0.00001 45 0 1\r", 130, "Ri ")
    window = Window(f"{w} {arc} --version")
    check(window.read(question), "not asked", window)
    window.interrupt()
    check(window.status() == 0, "Ctrl-C at the question: status, not 0", window)
finally:
    shutil.rmtree(folder, ignore_errors=True)

for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
print(f"windows window: {'fine' if not failures else f'{len(failures)} failures'}")
sys.exit(1 if failures else 0)
