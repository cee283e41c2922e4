"""The three lessons as shipped, run end to end: the shell scripts on
Linux, or the .bat files under Wine's cmd with the Windows programs.

Each table's numbers are checked against values worked out here: the
closed form for a drag-free flight (arctrace's, and dragtrace's scheme,
whose records with n = 0 are y_k = y0 + vy*st*k - 4.9*st^2*k*(k + 1)),
and for drag the README's recipe applied to a run's own file; what a
lesson works out (a difference, a per cent, an error over the step) is
checked against the same arithmetic on those values, within what the
programs' six printed digits and the lesson's rounding allow. A lesson
given a bad value stops at that run with the program's own message and
a status other than 0, and leaves no file of an earlier run under the
names it keeps. A .bat started as a double click starts it (cmd /c with
its name, as Explorer's command line says) waits for a key, and one
typed at a prompt does not; Wine's cmd has no command line of its own
to say so, so the test gives it the one Windows would.

    lessons_test.py shell LESSONS_DIR DRAGTRACE ARCTRACE
    lessons_test.py windows PACKAGING_DIR WINE DRAGTRACE.exe ARCTRACE.exe
"""
import math
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import threading

mode, where = sys.argv[1], pathlib.Path(sys.argv[2]).resolve()
windows = mode == "windows"
if windows:
    wine, dragtrace, arctrace = sys.argv[3], *(pathlib.Path(a).resolve() for a in sys.argv[4:6])
    if not shutil.which(wine):
        print(f"{'FAIL' if os.environ.get('CI') == 'true' else 'SKIP'}: needs {wine}", file=sys.stderr)
        sys.exit(1 if os.environ.get("CI") == "true" else 77)
else:
    dragtrace, arctrace = (pathlib.Path(a).resolve() for a in sys.argv[3:5])
g = 9.8
failures = []
scratch = pathlib.Path(tempfile.mkdtemp())
environment = dict(os.environ, LC_ALL="C.UTF-8")
environment.pop("DISPLAY", None)
environment.pop("WAYLAND_DISPLAY", None)
if windows:
    environment.update(WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    environment.pop("CMDCMDLINE", None)
else:
    bin_dir = scratch / "bin"
    bin_dir.mkdir()
    (bin_dir / "dragtrace").symlink_to(dragtrace)
    (bin_dir / "arctrace").symlink_to(arctrace)
    environment["PATH"] = f"{bin_dir}:/usr/bin:/bin"


def check(ok, what):
    if not ok:
        failures.append(what)
        print(f"FAIL: {what}", file=sys.stderr)
    return ok


# The lessons, as shipped ----------------------------------------------------

def lesson_folder(edits=()):
    """A folder with the lessons (and on Windows the programs), as the ZIP
    or the package's examples hold them; edits are (old, new) replacements
    in every lesson's launch values."""
    folder = pathlib.Path(tempfile.mkdtemp(dir=scratch))
    suffix = ".bat" if windows else ".sh"
    for lesson in where.glob(f"*{suffix}"):
        text = lesson.read_bytes()
        for old, new in edits:
            text = text.replace(old.encode(), new.encode())
        (folder / lesson.name).write_bytes(text)
    if windows:
        shutil.copy(dragtrace, folder / "dragtrace.exe")
        shutil.copy(arctrace, folder / "arctrace.exe")
    return folder


def windows_path(path):
    return subprocess.run([wine, "winepath", "-w", str(path)], capture_output=True, text=True,
                          env=environment).stdout.strip()


def lesson_command(folder, name):
    if windows:
        return [wine, "cmd", "/c", windows_path(folder / f"{name}.bat")]
    return ["sh", str(folder / f"{name}.sh")]


def run(command, folder, typed=b"", **extra):
    """Status, standard output and error of a command, each channel into a
    file: Wine's helpers keep a pipe open for seconds after the program."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err, \
            tempfile.TemporaryFile() as given:
        given.write(typed)
        given.seek(0)
        status = subprocess.run(command, cwd=folder, stdin=given, stdout=out, stderr=err,
                                timeout=600, env=dict(environment, **extra)).returncode
        out.seek(0)
        err.seek(0)
        return status, *(f.read().decode(errors="replace").replace("\r\n", "\n") for f in (out, err))


def run_lesson(folder, name, **extra):
    """The lesson's status, its standard output, and all it printed; a .bat
    from another folder, as Explorer starts it, a script in its folder."""
    status, out, err = run(lesson_command(folder, name), scratch if windows else folder, **extra)
    return status, out, out + err


def program_command(program, *options):
    return ([wine] if windows else []) + [str(program), *options]


def run_alone(program, launch):
    """A run of the program by itself, in a folder of its own: its file."""
    folder = pathlib.Path(tempfile.mkdtemp(dir=scratch))
    options = ["--no-viewer"] if program == dragtrace else []
    run(program_command(program, *options), folder, (launch + "\n").encode())
    return (folder / "myfile.txt").read_bytes()


def message_of(program, launch):
    """What the program says of a launch it refuses."""
    return run(program_command(program, "--summary"), tempfile.mkdtemp(dir=scratch),
               (launch + "\n").encode())[2].strip()


# The values worked out here -------------------------------------------------

def velocity(v0, angle):
    a = angle * 3.1415926535 / 180
    return v0 * math.cos(a), v0 * math.sin(a)


def exact(x0, y0, v0, angle):
    """The drag-free flight's landing x, flight time and top."""
    vx, vy = velocity(v0, angle)
    T = (vy + math.sqrt(vy * vy + 2 * g * y0)) / g
    t_top = max(vy / g, 0.0)
    return x0 + vx * T, T, y0 + vy * t_top - g * t_top * t_top / 2


def crossing(points, st):
    """The README's recipe on (x, y) points from the launch on, a time step
    apart: where the line through the last point above ground and the first
    below crosses y = 0, when, and the highest point."""
    (xa, ya), (xb, yb) = points[-2:]
    f = ya / (ya - yb)
    return xa + f * (xb - xa), (len(points) - 2 + f) * st, max(y for _, y in points)


def scheme_landing(x0, y0, v0, st, angle):
    """dragtrace's drag-free flight, from the closed form of its scheme."""
    vx, vy = velocity(v0, angle)
    points, k = [(x0, y0)], 0
    while points[-1][1] >= 0:
        k += 1
        points.append((x0 + vx * st * k, y0 + vy * st * k - g / 2 * st * st * k * (k + 1)))
    return crossing(points, st)


def file_landing(data, x0, y0, st):
    """The recipe on a dragtrace file's records, the launch point added."""
    points = [(x0, y0)] + [tuple(float(v) for v in line.split()) for line in data.splitlines()]
    return crossing(points, st)


def near(shown, expected, slack=0.0):
    """A number printed to six significant digits against its value."""
    return abs(float(shown) - expected) <= 6e-6 * abs(expected) + 1e-5 + slack


def landed(line, what):
    found = re.search(r"lands at x = (\S+) m after (\S+) s, highest y = (\S+) m$", line)
    check(found, f"{what}: no landing in {line!r}")
    return found.groups() if found else ("nan",) * 3


# Rounding of the lessons' own figures: the two printed landing points
# (half a unit of the sixth digit each, 5e-5 m below 100 m), and the
# lesson's rounding to 0.1 mm.
metres_slack = 1.5e-4


# drag-or-no-drag -----------------------------------------------------------

def drag_or_no_drag():
    x0, y0, v0, st, angle, n, m = 0, 0, 25, 0.01, 35, "0.0057", 0.43
    folder = lesson_folder()
    status, out, said = run_lesson(folder, "drag-or-no-drag")
    lines = out.splitlines()
    if not check(status == 0 and len(lines) == 6, f"drag-or-no-drag: {status}: {said}"):
        return
    free = landed(lines[1], "no drag")
    drag = landed(lines[2], "with drag")
    arc = landed(lines[3], "exact")
    free_expected = scheme_landing(x0, y0, v0, st, angle)
    drag_file = (folder / f"drag-n{n}.txt").read_bytes()
    drag_expected = file_landing(drag_file.decode(), x0, y0, st)
    for shown, expected, what in ((free, free_expected, "no drag"), (drag, drag_expected, "with drag"),
                                  (arc, exact(x0, y0, v0, angle), "exact")):
        check(all(near(s, e) for s, e in zip(shown, expected)),
              f"drag-or-no-drag, {what}: {shown}, worked out {expected}")
    shorter = re.search(r"land (\S+) m shorter: (\S+) % of", lines[4])
    difference = free_expected[0] - drag_expected[0]
    check(shorter and abs(float(shorter.group(1)) - difference) <= metres_slack and
          abs(float(shorter.group(2)) - difference / (free_expected[0] - x0) * 100) <=
          metres_slack / (free_expected[0] - x0) * 100 + 0.005,
          f"drag-or-no-drag: {lines[4]!r}; worked out {difference} m, "
          f"{difference / free_expected[0] * 100} %")
    # The files for a plot: each the run of its launch.
    for name, program, launch in (("drag-n0.txt", dragtrace, f"{x0} {y0} {v0} {st} {angle} 0 {m}"),
                                  (f"drag-n{n}.txt", dragtrace, f"{x0} {y0} {v0} {st} {angle} {n} {m}"),
                                  ("parabola.txt", arctrace, f"{x0} {y0} {v0} {st} {angle}")):
        check((folder / name).exists() and (folder / name).read_bytes() == run_alone(program, launch),
              f"drag-or-no-drag: {name} is not the run of {launch}")
    check(lines[5] == f"Files for a plot: drag-n0.txt drag-n{n}.txt parabola.txt",
          f"drag-or-no-drag: {lines[5]!r}")


# range-and-angle -----------------------------------------------------------

def range_and_angle():
    x0, y0, v0, st, n, m = 0, 0, 20, 0.01, 0.00116, 0.057
    folder = lesson_folder()
    status, out, said = run_lesson(folder, "range-and-angle")
    rows = re.findall(r"^(\d+) +(\S+)( \*)? +(\S+)( \*)?$", out, re.M)
    angles = list(range(15, 80, 5))
    if not check(status == 0 and [int(r[0]) for r in rows] == angles,
                 f"range-and-angle: {status}: {said}"):
        return
    with_drag = [file_landing(run_alone(dragtrace, f"{x0} {y0} {v0} {st} {a} {n} {m}").decode(),
                              x0, y0, st)[0] - x0 for a in angles]
    without = [exact(x0, y0, v0, a)[0] - x0 for a in angles]
    for row, drag, free in zip(rows, with_drag, without):
        check(abs(float(row[1]) - drag) <= metres_slack and abs(float(row[3]) - free) <= metres_slack,
              f"range-and-angle, {row[0]} degrees: {row[1]} and {row[3]}; worked out {drag}, {free}")
    marked = ([r[0] for r in rows if r[2]], [r[0] for r in rows if r[4]])
    best = ([str(angles[with_drag.index(max(with_drag))])], [str(angles[without.index(max(without))])])
    check(marked == best, f"range-and-angle: marked {marked}, the longest {best}")


# time-step -----------------------------------------------------------------

def time_step():
    x0, y0, v0, angle, m = 0, 0, 20, 45, 1
    folder = lesson_folder()
    status, out, said = run_lesson(folder, "time-step")
    number = r"(-?[0-9.]+)"
    rows = re.findall(rf"^{number} +{number} +{number} +{number}$", out, re.M)
    steps = ["0.1", "0.05", "0.01", "0.001"]
    if not check(status == 0 and [r[0] for r in rows] == steps, f"time-step: {status}: {said}"):
        return
    exact_x = exact(x0, y0, v0, angle)
    exact_line = next((line for line in out.splitlines() if line.startswith("exact")), "")
    check(all(near(s, e) for s, e in zip(landed(exact_line, "time-step"), exact_x)),
          f"time-step: {exact_line!r}; worked out {exact_x}")
    for step, x, error, per_step in rows:
        expected = scheme_landing(x0, y0, v0, float(step), angle)[0]
        check(near(x, expected) and abs(float(error) - (expected - exact_x[0])) <= metres_slack and
              abs(float(per_step) - (expected - exact_x[0]) / float(step)) <=
              metres_slack / float(step) + 0.005,
              f"time-step, {step} s: {x} {error} {per_step}; worked out {expected}, "
              f"{expected - exact_x[0]}, {(expected - exact_x[0]) / float(step)}")


# A bad value ---------------------------------------------------------------

def bad_values():
    """Each lesson with a value that is not a number: the first run given
    it fails, the lesson stops there with the program's message and its
    status, no later run is made, and no earlier run's file is left under
    a name the lesson keeps (the last good run's myfile.txt, a 45 degree
    flight, among them, and the files of an earlier good lesson)."""
    good = lesson_folder()
    run_lesson(good, "drag-or-no-drag")
    old_flight = run_alone(dragtrace, "0 0 20 0.01 45 0.00116 0.057")
    cases = [  # lesson, the edit, the run that fails, the files it keeps that are then this run's
        ("drag-or-no-drag", ("n=0.0057", "n=O.0057"), "0 0 25 0.01 35 O.0057 0.43",
         {"drag-n0.txt": "0 0 25 0.01 35 0 0.43"}),
        ("drag-or-no-drag", ("n=0.0057", "n=0,0057"), "0 0 25 0.01 35 0,0057 0.43",
         {"drag-n0.txt": "0 0 25 0.01 35 0 0.43"}),
        ("range-and-angle", ("m=0.057", "m=0,057"), "0 0 20 0.01 15 0.00116 0,057", {}),
        ("time-step", ("0.01 0.001", "0.01 0.0O1"), "0 0 20 0.0O1 45 0 1", {}),
    ]
    for lesson, edit, failing, kept in cases:
        folder = lesson_folder([edit])
        names = [f"drag-n{v}.txt" for v in ("0", "0.0057", "O.0057", "0,0057")] + ["parabola.txt"]
        for name in names:  # an earlier good lesson's files, under every name
            if (good / name).exists():
                shutil.copy(good / name, folder / name)
        (folder / "drag-nO.0057.txt").write_bytes(old_flight)
        (folder / "drag-n0,0057.txt").write_bytes(old_flight)
        (folder / "myfile.txt").write_bytes(old_flight)
        status, out, said = run_lesson(folder, lesson)
        message = message_of(dragtrace, failing)
        what = f"{lesson} with {edit[1]}"
        check(status != 0 and message and message in said and
              f"Stopped: the dragtrace run of {failing} failed" in said,
              f"{what}: status {status}, said {said!r}; the program says {message!r}")
        if lesson == "time-step":
            check(re.search(r"^0\.01 ", out, re.M) and not re.search(r"^0\.0O1 ", out, re.M),
                  f"{what}: not stopped at the failing run: {out!r}")
        if lesson == "drag-or-no-drag":
            value = edit[1][2:]
            check(not (folder / f"drag-n{value}.txt").exists() and not (folder / "parabola.txt").exists(),
                  f"{what}: drag-n{value}.txt or parabola.txt left: {sorted(p.name for p in folder.iterdir())}")
        for name, launch in kept.items():
            check((folder / name).read_bytes() == run_alone(dragtrace, launch),
                  f"{what}: {name} is not this lesson's run of {launch}")


# A double click ------------------------------------------------------------

def double_click():
    """A .bat started as Explorer starts it waits for a key, a failed one
    too; one typed at a prompt (Windows's command line for it, or none, as
    Wine has) ends by itself."""
    folder = lesson_folder()
    bad = lesson_folder([("n=0.0057", "n=O.0057")])
    explorer = 'C:\\windows\\system32\\cmd.exe /c ""{}" "'
    prompt = '"C:\\windows\\system32\\cmd.exe" '
    for lesson_dir, command_line, waits, status in ((folder, explorer, True, 0), (bad, explorer, True, 1),
                                                    (folder, prompt, False, 0), (folder, None, False, 0)):
        extra = {}
        if command_line:
            extra["CMDCMDLINE"] = command_line.format(windows_path(lesson_dir / "drag-or-no-drag.bat"))
        started = subprocess.Popen(lesson_command(lesson_dir, "drag-or-no-drag"), cwd=scratch,
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, env=dict(environment, **extra))
        what = f"drag-or-no-drag.bat, command line {extra.get('CMDCMDLINE')!r}"
        said = []
        # Read as it comes; the wait is seen as the prompt with the
        # lesson still running.
        prompted = threading.Event()

        def read():
            for line in iter(lambda: started.stdout.read1(4096), b""):
                said.append(line)
                if b"Press any key" in b"".join(said):
                    prompted.set()
            prompted.set()
        reader = threading.Thread(target=read)
        reader.start()
        if waits:
            prompted.wait(timeout=120)  # a hang guard
            check(b"Press any key" in b"".join(said) and started.poll() is None,
                  f"{what}: does not wait: {b''.join(said)!r}")
            started.stdin.write(b"x\r\n")
            started.stdin.flush()
        try:
            started.wait(timeout=120)  # a hang guard: one that waits never ends by itself
        except subprocess.TimeoutExpired:
            started.kill()
            started.wait()
        reader.join()
        text = b"".join(said).decode(errors="replace")
        check(started.returncode == status and ("Press any key" in text) == waits,
              f"{what}: status {started.returncode}, said {text!r}")


try:
    drag_or_no_drag()
    range_and_angle()
    time_step()
    bad_values()
    if windows:
        double_click()
finally:
    shutil.rmtree(scratch, ignore_errors=True)
print(f"{len(failures)} failures" if failures else f"lessons ({mode}): fine")
sys.exit(1 if failures else 0)
