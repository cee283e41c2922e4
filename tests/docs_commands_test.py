"""Every command that the README, CONTRIBUTING.md, the man pages, the Windows
guide and --help tell a reader to type works as written.

The commands are taken from the documents themselves: the indented code
blocks of README.md and CONTRIBUTING.md, the EXAMPLES of each man page as
man shows it at 80 columns (the pages the build made), the Maxima commands of the Windows guide, and
--help. Each runs in a
scratch folder with the programs on the PATH, a dragtrace whose viewer is a
stand-in that notes each start. A plotting command must read every record
of the myfile.txt it finds (its count, first and last points or maxima,
taken from the file itself); a Maxima command must draw, with xmaxima on a
virtual display; a batch run must give each launch its own run and start
no viewer. The recipes for the landing point, the flight time and the
highest point are run on drag-free launches, with the launch's values put
in, and must come within the documents' stated bounds of the exact flight,
and give what the straight line between the exact points gives. The
lessons' runs must keep one file per launch, named as the lesson names
it, and their plots draw each file. The build and install commands are run
by the package test, the quick start test and the test command, not here.

    docs_commands_test.py SOURCE_DIR DRAGTRACE ARCTRACE MAN_PAGES_DIR
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import math
import time

from answering_display import answering_display

source, dragtrace, arctrace, man_pages = (pathlib.Path(a).resolve() for a in sys.argv[1:5])
under_ci = os.environ.get("CI") == "true"
for tool in ("maxima", "xmaxima", "Xvfb", "xwininfo", "gnuplot", "man", "iconv"):
    if not shutil.which(tool):
        print(f"{'FAIL' if under_ci else 'SKIP'}: needs {tool}", file=sys.stderr)
        sys.exit(1 if under_ci else 77)
python = "/usr/bin/python3"  # Debian's, where python3-numpy puts numpy
if subprocess.run([python, "-c", "import numpy"], capture_output=True).returncode != 0:
    print(f"{'FAIL' if under_ci else 'SKIP'}: needs python3-numpy", file=sys.stderr)
    sys.exit(1 if under_ci else 77)

scratch = pathlib.Path(tempfile.mkdtemp())
bin_dir = scratch / "bin"
bin_dir.mkdir()
(bin_dir / "dragtrace").symlink_to(dragtrace)
(bin_dir / "arctrace").symlink_to(arctrace)
environment = {"PATH": f"{bin_dir}:/usr/bin:/bin", "HOME": str(scratch), "LC_ALL": "C.UTF-8",
               "DISPLAY": answering_display()}  # the stand-in viewer needs no server
failures = []
drag_launches = ["0 0 10 0.2 45 0.1 1", "0 10 10 0.5 0 0 1", "0 0 12 0.1 30 0.05 2"]
arc_launch = "0 0 10 0.1 45"
word = "\u0437\u043d\u0430\u0447\u0435\u043d\u0438\u0435".encode("cp1251")


def check(ok, what):
    if not ok:
        failures.append(what)
        print(f"FAIL: {what}", file=sys.stderr)
    return ok


# The documents' commands -------------------------------------------------

def complete_units(lines):
    """Lines joined into the commands a reader types: a Maxima command ends
    with ';', a shell command where bash finds it whole."""
    units, pending = [], []
    for line in lines:
        pending.append(line)
        text = "\n".join(pending)
        if text.startswith(("plot2d(", "block(")):
            whole = text.rstrip().endswith(";")
        else:
            whole = subprocess.run(["bash", "-n", "-c", text], capture_output=True).returncode == 0 \
                and not text.rstrip().endswith("|")
        if whole:
            units.append(text)
            pending = []
    check(not pending, f"a command left unfinished: {pending}")
    return units


def markdown_commands(name):
    """A Markdown file's indented code blocks, outside fenced ones, a command
    a line."""
    lines, fenced, previous = [], False, ""
    for line in (source / name).read_text(encoding="utf-8").splitlines():
        if line.startswith("```"):
            fenced = not fenced
        elif not fenced and re.match(r"    \S|      \S", line) and \
                (previous.strip() == "" or lines and previous.strip() == lines[-1]):
            lines.append(line.strip())
        previous = line
    return complete_units(lines)


def man_examples(page):
    """The EXAMPLES of a man page as man shows them: the lines indented as
    code."""
    shown = subprocess.run(["man", "-l", str(man_pages / page)], capture_output=True,
                           stdin=subprocess.DEVNULL,
                           text=True, env=dict(environment, MANWIDTH="80"), check=True).stdout
    examples = shown.split("\nEXAMPLES\n", 1)[1]
    examples = re.split(r"\n\S", examples, maxsplit=1)[0]
    return complete_units([line[14:] for line in examples.splitlines()
                           if line.startswith(" " * 14)])


def guide_commands():
    """The Maxima commands of the Windows guide, each on a line of its own."""
    text = (source / "docs" / "windows-readme.txt.in").read_text(encoding="utf-8")
    return [line.strip() for line in text.splitlines()
            if line.startswith(("  plot2d(", "  block(", "  load("))]


def help_commands():
    """The options --help lists, and a command it names."""
    units = []
    for program in ("dragtrace", "arctrace"):
        shown = subprocess.run([program, "--help"], capture_output=True, text=True,
                               env=environment, check=True).stdout
        units += [f"{program} {option}" for option in re.findall(r"^  (?:-\w, )?(--[\w-]+) ", shown, re.M)]
        units += re.findall(r"\biconv [^()]*?myfile\.txt", shown)
    return units


# Files and runs ----------------------------------------------------------

def run_program(program, typed, folder):
    subprocess.run([program, "--no-viewer"] if program == dragtrace else [program],
                   input=(typed + "\n").encode(), cwd=folder, capture_output=True)
    return (folder / "myfile.txt").read_bytes()


def points(folder, name="myfile.txt"):
    """(x, y) of each record of the file in folder, read apart from the
    programs: arctrace's x and y are its 3rd and 8th fields."""
    data = (folder / name).read_bytes()
    result = []
    for line in data.decode("cp1251").splitlines():
        fields = [f.rstrip(";") for f in line.split()]
        x, y = (fields[2], fields[7]) if line.encode("cp1251").startswith(word) else fields[:2]
        result.append((float(x), float(y)))
    return result


def folder_with(kind):
    folder = pathlib.Path(tempfile.mkdtemp(dir=scratch))
    if kind == "arctrace":
        run_program(arctrace, arc_launch, folder)
    else:
        run_program(dragtrace, drag_launches[0], folder)
    return folder


def close(a, b):
    return abs(a - b) <= 1e-4 * max(1.0, abs(b))


def shell(unit, folder, typed="", **extra):
    return subprocess.run(["bash", "-c", unit], cwd=folder, input=typed, capture_output=True,
                          text=True, errors="replace", env=dict(environment, **extra))


def marked(folder):
    """The mark of the runs in folder, for their environment: a viewer they
    start inherits it."""
    return {"DRAGTRACE_TEST_RUN": str(folder)}


def marked_processes(folders):
    """The processes that carry the mark of a run in one of the folders: a
    viewer such a run started, whether or not it has left its note yet."""
    marks = {f"{name}={value}".encode()
             for folder in folders for name, value in marked(folder).items()}
    found = []
    for entry in pathlib.Path("/proc").iterdir():
        try:
            settings = entry.name.isdigit() and (entry / "environ").read_bytes().split(b"\0")
        except OSError:
            continue
        if settings and marks.intersection(settings):
            found.append(entry.name)
    return found


# What each kind of command must do ----------------------------------------

def gnuplot(unit, folder, where):
    expected = points(folder)
    # No display here: the dumb terminal draws the plot as text.
    ran = shell(unit, folder, GNUTERM="dumb")
    check(ran.returncode == 0 and "warning" not in ran.stderr.lower(),
          f"{where}: {unit}: {ran.returncode} {ran.stderr}")
    if re.search(r"\bstats\b", unit):
        records = re.search(r"Records:\s+(\d+)", ran.stderr)
        check(records and int(records.group(1)) == len(expected),
              f"{where}: {unit}: records read {records and records.group(1)}, "
              f"file {len(expected)}")
        top = re.search(r"Maximum:\s+(\S+) \[.*?\]\s+(\S+)", ran.stderr)
        check(top and close(float(top.group(1)), max(x for x, _ in expected)) and
              close(float(top.group(2)), max(y for _, y in expected)),
              f"{where}: {unit}: maxima {top and top.groups()}")
    else:
        check(ran.stdout.count("*") > 20, f"{where}: {unit}: no curve drawn:\n{ran.stdout}")


def numpy(unit, folder, where):
    expected = points(folder)
    ran = shell(unit, folder)
    shown = ran.stdout.split()
    check(ran.returncode == 0 and len(shown) == 2 and
          close(float(shown[0]), max(x for x, _ in expected)) and
          close(float(shown[1]), max(y for _, y in expected)),
          f"{where}: {unit}: {ran.stdout} {ran.stderr}")


def iconv(unit, folder, where):
    ran = shell(unit, folder)
    check(ran.returncode == 0 and "\u0437\u043d\u0430\u0447\u0435\u043d\u0438\u0435 x: "
          in ran.stdout, f"{where}: {unit}: {ran.stdout} {ran.stderr}")


def man(unit, folder, where):
    # The README names the pages that its programs preset makes; this
    # build's stand in for them.
    built = pathlib.Path(tempfile.mkdtemp(dir=scratch))
    (built / "build-programs").mkdir()
    (built / "build-programs" / "docs").symlink_to(man_pages)
    ran = shell(unit, built, MANWIDTH="80")
    check(ran.returncode == 0 and "DRAGTRACE(1)" in ran.stdout, f"{where}: {unit}: {ran.stderr}")


def batch(unit, folder, where):
    """A run of the programs: each launch its own, and no viewer."""
    both = re.search(r"\bdragtrace\b", unit) and re.search(r"\barctrace\b", unit)
    launches = [drag_launches[0], arc_launch] if both else drag_launches
    (folder / "launches.txt").write_text("\n".join(launches) + "\n")
    (folder / "myfile.txt").unlink(missing_ok=True)
    # A program alone on the line is typed its values: the launches.
    ran = shell(unit, folder, typed=(folder / "launches.txt").read_text(), **marked(folder))
    check(ran.returncode == 0, f"{where}: {unit}: status {ran.returncode}: {ran.stderr}")
    alone = pathlib.Path(tempfile.mkdtemp(dir=scratch))
    if "run-$i.txt" in unit:
        for i, launch in enumerate(launches, 1):
            kept = folder / f"run-{i}.txt"
            check(kept.exists() and kept.read_bytes() == run_program(dragtrace, launch, alone),
                  f"{where}: {unit}: run-{i}.txt is not the run of {launch}")
        check(not (folder / f"run-{len(launches) + 1}.txt").exists(), f"{where}: a run too many")
    elif "flight-" in unit:
        for launch in launches:
            kept = folder / f"flight-{launch.replace(' ', '_')}.txt"
            check(kept.exists() and kept.read_bytes() == run_program(dragtrace, launch, alone),
                  f"{where}: {unit}: {kept.name} is not the run of {launch}")
        check(len(list(folder.glob("flight-*.txt"))) == len(launches), f"{where}: {unit}: files")
    elif both:
        check((folder / "myfile.txt").read_bytes() == run_program(arctrace, arc_launch, alone),
              f"{where}: {unit}: arctrace did not get its own launch")
    elif "printf" in unit:
        typed = re.search(r"printf '(.*?)\\n'", unit).group(1)
        check((folder / "myfile.txt").read_bytes() ==
              run_program(arctrace if "arctrace" in unit else dragtrace, typed, alone),
              f"{where}: {unit}: myfile.txt is not the run of {typed}")
    elif unit == "dragtrace --no-viewer":
        check((folder / "myfile.txt").read_bytes() == run_program(dragtrace, launches[0], alone),
              f"{where}: {unit}: myfile.txt is not the run of {launches[0]}")
    started_viewers.append((unit, folder))


def summary(unit, folder, where):
    """Runs given --summary: each one's file as without the option, and one
    line at the end of standard error with its launch's values, in the order
    of the runs; a viewer only where dragtrace is not also given
    --no-viewer. The launches: a loop's printf of each value, a printf, or
    the ones typed."""
    program = arctrace if re.search(r"\barctrace\b", unit) else dragtrace
    loop = re.search(r"for (\w+) in ([^;]*); do printf '(.*?)\\n' \$\1\b", unit)
    typed = re.search(r"printf '(.*?)\\n'", unit)
    launches = ([loop.group(3) % value for value in loop.group(2).split()] if loop else
                [typed.group(1)] if typed else
                [arc_launch if program == arctrace else drag_launches[0]])
    (folder / "myfile.txt").unlink(missing_ok=True)
    ran = shell(unit, folder, typed=launches[0] + "\n", **marked(folder))
    name = "arctrace" if program == arctrace else "dragtrace"
    rows = [rf"{name}: {re.escape(' '.join(f'{float(v):g}' for v in launch.split()))}: "
            r"lands at x = \S+ m after \S+ s, highest y = \S+ m" for launch in launches]
    lines = ran.stderr.splitlines()
    check(ran.returncode == 0 and len(lines) == len(rows) and
          all(re.fullmatch(row, line) for row, line in zip(rows, lines)),
          f"{where}: {unit}: {ran.returncode} {ran.stderr}")
    alone = pathlib.Path(tempfile.mkdtemp(dir=scratch))
    check((folder / "myfile.txt").read_bytes() == run_program(program, launches[-1], alone),
          f"{where}: {unit}: myfile.txt is not the run of {launches[-1]}")
    if program == dragtrace and "--no-viewer" not in unit:
        deadline = time.monotonic() + 60  # a hang guard
        while not (folder / "viewer-saw.txt").exists() and time.monotonic() < deadline:
            time.sleep(0.05)
        check((folder / "viewer-saw.txt").exists(), f"{where}: {unit}: started no viewer")
    else:
        started_viewers.append((unit, folder))


def maxima(unit, folder, where):
    """Drawn by xmaxima on the virtual display: a plot window appears, and
    the plot holds every point of the file."""
    expected = points(folder)
    command = " ".join(unit.split())
    key = (command, tuple(expected))
    if key in drawn:
        check(drawn[key], f"{where}: {unit}: draws no plot (as above)")
        return
    plot = xmaxima_plot(unit, folder, where)
    columns = plot and re.search(r"\{xversusy\s*\{([^}]*)\}\s*\{([^}]*)\}", plot)
    ok = bool(columns)
    if columns:
        xs, ys = ([float(v) for v in c.split()] for c in columns.groups())
        ok = len(xs) == len(expected) and all(
            close(xs[i], expected[i][0]) and close(ys[i], expected[i][1]) for i in (0, -1))
    drawn[key] = ok
    check(ok, f"{where}: {unit}: the plot is not of the file")


def xmaxima_plot(unit, folder, where):
    """The command run by Maxima in folder, drawing on the virtual display:
    the plot file that xmaxima drew, where a plot window appeared."""
    temp = pathlib.Path(tempfile.mkdtemp(dir=scratch))
    windows_before = plot_windows()
    # Into a file, not a pipe: the xmaxima that Maxima starts keeps its
    # output open.
    said = temp / "maxima-said.txt"
    with said.open("w") as out:
        subprocess.run(["maxima", "--very-quiet", f'--batch-string=maxima_tempdir: "{temp}"$ {unit}'],
                       cwd=folder, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                       timeout=120, env=dict(environment, DISPLAY=display))
    deadline = time.monotonic() + 30
    while plot_windows() == windows_before and time.monotonic() < deadline:
        time.sleep(0.2)
    plots = list(temp.glob("maxout*.xmaxima"))
    ok = plot_windows() > windows_before and len(plots) == 1
    check(ok, f"{where}: {unit}: no plot drawn by xmaxima:\n{said.read_text()}")
    return ok and plots[0].read_text()


# The drag-free launches the recipes are checked on: from the ground, from
# a height and thrown downward; arctrace's second one lands before its first
# point, at t = 1 s, and its third between its first two.
drag_free = {"dragtrace": ["0 0 20 0.05 45 0 1", "2 1.5 12 0.01 40 0 1", "0 10 8 0.02 -30 0 1"],
             "arctrace": ["0 0 20 0.1 45", "1 0.5 3 0.1 45", "0 10 8 0.1 -30", "0 0 10 0.5 45"]}
g = 9.8


def exact_flight(x0, y0, v0, angle):
    """Landing x and time, top and its time of the drag-free flight."""
    a = angle * 3.1415926535 / 180
    vx, vy = v0 * math.cos(a), v0 * math.sin(a)
    T = (vy + math.sqrt(vy * vy + 2 * g * y0)) / g
    t_top = max(vy / g, 0.0)
    return vx, x0 + vx * T, T, y0 + vy * t_top - g * t_top * t_top / 2, t_top


def exact_points(program, x0, y0, v0, st, angle):
    """(t, x, y) of the launch point and of each record, from the closed
    forms: the drag-free flight for arctrace, and for dragtrace's scheme
    with n = 0 y_k = y0 + vy*st*k - 4.9*st^2*k*(k + 1)."""
    a = angle * 3.1415926535 / 180
    vx, vy = v0 * math.cos(a), v0 * math.sin(a)
    result = [(0.0, x0, y0)]
    k = 0
    while result[-1][2] >= 0:
        k += 1
        if program == "dragtrace":
            t = k * st
            result.append((t, x0 + vx * t, y0 + vy * t - g / 2 * st * st * k * (k + 1)))
        else:
            t = 1 + (k - 1) * st
            result.append((t, x0 + vx * t, y0 + vy * t - g / 2 * t * t))
    return result


def with_launch(unit, x0, y0, st):
    """The recipe with the launch's values put where it says to put them."""
    unit = re.sub(r"x0, y0, st = 0, 0, 0\.01", f"x0, y0, st = {x0}, {y0}, {st}",
                  re.sub(r"x0, y0 = 0, 0\b", f"x0, y0 = {x0}, {y0}", unit))
    for name, value in (("x0", x0), ("y0", y0), ("st", st)):
        unit = re.sub(rf"\b{name}(: | = )0(\.01)?\b", rf"{name}\g<1>{value}", unit)
    return unit


def landing(unit, folder, where):
    """Landing x, flight time and highest y of drag-free launches: within
    the bounds the README states (the line lands early by less than the
    time h between its two points, dragtrace up to a step more; the top is
    low by g*h^2/8 at most, dragtrace's by g*st*t/2 more), and what the
    line between the exact points gives, to the file's six decimals."""
    program = "arctrace" if re.search(r"r\[11\]|cp1251|\$8", unit) else "dragtrace"
    for launch in drag_free[program]:
        values = [float(v) for v in launch.split()]
        x0, y0, v0, st, angle = values[:5]
        run_program(arctrace if program == "arctrace" else dragtrace, launch, folder)
        command = with_launch(unit, launch.split()[0], launch.split()[1], launch.split()[3])
        if unit.startswith("block("):
            ran = subprocess.run(["maxima", "--very-quiet", f"--batch-string={command}"], cwd=folder,
                                 capture_output=True, text=True, errors="replace", env=environment)
        else:
            ran = shell(command, folder)
        said = " ".join((ran.stdout + ran.stderr).split())
        number = r"(-?[0-9.]+(?:[eE][-+]?[0-9]+)?)"
        shown = re.findall(rf"landing x: ?{number} flight time: ?{number} highest y: ?{number}",
                           said)
        if not check(ran.returncode == 0 and shown, f"{where}: {launch}: {command}: {said}"):
            continue
        x, T, top = (float(v) for v in shown[-1])
        vx, x_exact, T_exact, top_exact, t_top = exact_flight(x0, y0, v0, angle)
        # The two points the line joins, and the time between them.
        points = exact_points(program, x0, y0, v0, st, angle)
        (ta, xa, ya), (tb, xb, yb) = points[-2], points[-1]
        h = tb - ta
        early = 2 * st if program == "dragtrace" else h
        h_top = 1.0 if program == "arctrace" and t_top < 1 else st
        low = g * h_top * h_top / 8 + (g * st * t_top / 2 if program == "dragtrace" else 0)
        rounding = 1e-5
        check(T_exact - early - rounding <= T <= T_exact + rounding and
              abs(x - x_exact) <= abs(vx) * early + rounding and
              top_exact - low - rounding <= top <= top_exact + rounding,
              f"{where}: {launch}: {command}: landing x {x}, time {T}, top {top}; exact "
              f"{x_exact}, {T_exact}, {top_exact}")
        f = ya / (ya - yb)
        line = (xa + f * (xb - xa), ta + f * (tb - ta), max(y for _, _, y in points))
        check(all(abs(a - b) <= rounding * max(1.0, abs(b)) for a, b in zip((x, T, top), line)),
              f"{where}: {launch}: {command}: gives {x}, {T}, {top}; the line between the exact "
              f"points {line}")


def lesson_files(unit):
    """What a lesson's runs keep: {file name: (program, launch typed)}."""
    loop = re.search(r"for (\w+) in ([^;]+); do printf '(.*?)\\n' \$\1 \| (\w+) .*"
                     r"mv myfile\.txt (\S+);", unit)
    if loop:
        name, values, typed, program, kept = loop.groups()
        return {kept.replace(f"${name}", v): (program, typed.replace("%s", v))
                for v in values.split()}
    single = re.search(r"printf '(.*?)\\n' \| (\w+) .*mv myfile\.txt (\S+)$", unit)
    return {single.group(3): (single.group(2), single.group(1))} if single else {}


def lesson_run(unit, folder, where):
    """A lesson's runs, in the lessons' folder: each file is its launch's run."""
    expected = lesson_files(unit)
    ran = shell(unit, lessons, **marked(lessons))
    check(ran.returncode == 0 and expected, f"{where}: {unit}: {ran.returncode} {ran.stderr}")
    alone = pathlib.Path(tempfile.mkdtemp(dir=scratch))
    for name, (program, typed) in expected.items():
        kept = lessons / name
        check(kept.exists() and kept.read_bytes() ==
              run_program(dragtrace if program == "dragtrace" else arctrace, typed, alone),
              f"{where}: {unit}: {name} is not the {program} run of {typed}")
    started_viewers.append((unit, lessons))


def lesson_names(unit):
    """The files a lesson's plot reads, and the titles it gives them."""
    names = re.findall(r'"((?:drag|parabola)[^"]*\.txt)"', unit)
    angles = re.search(r'in "([\d ]+)"\]|a, \[([\d, ]+)\]', unit)
    if angles:
        names = [f"angle-{a}.txt" for a in re.findall(r"\d+", angles.group(1) or angles.group(2))]
        return names, [f"{n[6:-4]} degrees" for n in names]
    return names, re.findall(r'title "([^"]+)"', unit) or re.findall(
        r'"([^"]+)"', unit.split("legend,", 1)[1])[:len(names)]


def lesson_gnuplot(unit, folder, where):
    """The plot drawn into a file, as SVG: a curve for each file, titled,
    the axes labelled in metres, and the y axis from the ground, y = 0 (as
    gnuplot says after the plot), where each curve is cut."""
    names, titles = lesson_names(unit)
    ran = shell(unit[:-1] + "; print GPVAL_Y_MIN'", lessons, GNUTERM="svg")
    curves = re.findall(r'<g id="gnuplot_plot_\d+"', ran.stdout)
    check(ran.returncode == 0 and len(names) in (3, 5) and len(curves) == len(names) and
          all(f">{title}<" in ran.stdout for title in titles + ["x, m", "y, m"]) and
          ran.stderr.split()[-1:] == ["0.0"],
          f"{where}: {unit}: {len(curves)} curves of {names} {titles}: {ran.stderr}")


def lesson_maxima(unit, folder, where):
    """Drawn by xmaxima: a curve for each file, with all its points, and its
    legend."""
    names, titles = lesson_names(unit)
    plot = xmaxima_plot(unit, lessons, where)
    if not plot:
        return
    curves = re.findall(r'\{label "([^"]*)"\}.*?\{xversusy\s*\{([^}]*)\}\s*\{([^}]*)\}',
                        plot, re.S)
    counts = [len((lessons / n).read_bytes().splitlines()) for n in names]
    check(len(names) in (3, 5) and [c[0] for c in curves] == titles and
          [len(c[1].split()) for c in curves] == counts and
          '{xaxislabel "x, m"}' in plot and '{yaxislabel "y, m"}' in plot,
          f"{where}: {unit}: curves {[(c[0], len(c[1].split())) for c in curves]}, files "
          f"{list(zip(names, counts))}, labels {re.findall(r'[xy]axislabel [^}]*', plot)}")
    # Each curve ends at the ground, where the line from the file's last
    # point above ground to its first below crosses y = 0.
    for name, (_, xs, ys) in zip(names, curves):
        (xa, ya), (xb, yb) = points(lessons, name)[-2:]
        end = (float(xs.split()[-1]), float(ys.split()[-1]))
        check(close(end[0], xa + ya / (ya - yb) * (xb - xa)) and end[1] == 0,
              f"{where}: {unit}: {name}'s curve ends at {end}, not on the ground")


def lesson_script(unit, folder, where):
    """A shipped lesson run as the README says, from the source's copy of
    the package's examples: its table, one row an angle (the lessons' own
    test checks the numbers)."""
    command = unit.replace("/usr/share/doc/dragtrace/examples/", f"{source}/docs/lessons/")
    ran = shell(command, folder, **marked(folder))
    rows = re.findall(r"^(\d+) +\d+\.\d{4}", ran.stdout, re.M)
    check(command != unit and ran.returncode == 0 and rows == [str(a) for a in range(15, 80, 5)],
          f"{where}: {command}: {ran.returncode} {ran.stdout} {ran.stderr}")
    started_viewers.append((unit, folder))


def working_folder(unit, folder, where):
    """The guide's way to give Maxima the programs' folder: put in a
    folder's path, it lets Maxima, started elsewhere, read a lesson's file
    there by its name."""
    command = re.sub(r'chdir\("[^"]*"\)', f'chdir("{lessons}")', unit)
    ran = subprocess.run(["maxima", "--very-quiet",
                          f'--batch-string={command} print("points", length(read_nested_list("drag-n0.txt")))$'],
                         cwd=folder, capture_output=True, text=True, errors="replace",
                         env=environment)
    shown = re.findall(r"points (\d+)", ran.stdout)
    check(command != unit and shown == [str(len(points(lessons, "drag-n0.txt")))],
          f"{where}: {command}: {ran.stdout} {ran.stderr}")


def plot_windows():
    tree = subprocess.run(["xwininfo", "-display", display, "-root", "-tree"],
                          capture_output=True, text=True).stdout
    return tree.count('"plot2d": ("plot2d"')


def kind_of(unit):
    first = unit.split()[0]
    lesson = re.search(r"\b(angle-|drag-n|parabola)", unit)
    if "landing x:" in unit:
        return landing
    if "--summary" in unit:
        return summary
    if first == "sh" and "/examples/" in unit:
        return lesson_script
    if unit.startswith("load(") and "chdir(" in unit:
        return working_folder
    if lesson:
        return lesson_maxima if first.startswith(("plot2d(", "block(")) else \
            lesson_gnuplot if first == "gnuplot" else lesson_run
    if unit.startswith("plot2d("):
        return maxima
    return {"gnuplot": gnuplot, "python3": numpy, "iconv": iconv, "man": man}.get(
        first, batch if re.search(r"\b(drag|arc)trace\b", unit) else None)


built_elsewhere = ("cmake", "cd", "apt", "tools/test-all.sh", "export", "mkdir", "docs/make-figure.sh")
started_viewers = []
drawn = {}
read_fd, write_fd = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-nolisten", "tcp", "-screen", "0",
                         "1024x768x24"], pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
os.close(write_fd)
display = ":" + os.read(read_fd, 16).decode().strip()
try:
    # The lessons' runs and plots follow one another in one folder, the
    # guide's plots after the README's runs of the same launches.
    lessons = pathlib.Path(tempfile.mkdtemp(dir=scratch))
    documents = {"README.md": markdown_commands("README.md"),
                 "CONTRIBUTING.md": markdown_commands("CONTRIBUTING.md"),
                 "dragtrace.1": man_examples("dragtrace.1"),
                 "arctrace.1": man_examples("arctrace.1"),
                 "windows-readme.txt.in": guide_commands(), "--help": help_commands()}
    # What each document shows, so that a command lost in the taking fails.
    shows = {"README.md": {maxima: 2, gnuplot: 3, batch: 3, man: 1, landing: 6, lesson_run: 3,
                           lesson_script: 1, summary: 2,
                           lesson_gnuplot: 2, lesson_maxima: 2},
             "CONTRIBUTING.md": {},
             "dragtrace.1": {batch: 2, gnuplot: 2, maxima: 1},
             "arctrace.1": {batch: 1, iconv: 1, gnuplot: 2, maxima: 1},
             "windows-readme.txt.in": {maxima: 2, landing: 2, lesson_maxima: 2,
                                       working_folder: 1},
             "--help": {batch: 5, summary: 2, iconv: 1}}
    for where, units in documents.items():
        units = [u for u in units if not u.startswith(built_elsewhere)]
        counts = {}
        for unit in units:
            kind = kind_of(unit)
            check(kind is not None, f"{where}: no way to run {unit!r}")
            counts[kind] = counts.get(kind, 0) + 1
        check(counts == shows[where], f"{where}: the commands taken: {units}")
        # A man page's examples follow one another in one folder.
        page = where.endswith(".1") and pathlib.Path(tempfile.mkdtemp(dir=scratch))
        if page:
            run_program(arctrace if where == "arctrace.1" else dragtrace,
                        arc_launch if where == "arctrace.1" else drag_launches[0], page)
        for unit in units:
            if kind_of(unit):
                arc = re.search(r"3:8|r\[11\]|cp1251", unit, re.I) or "arctrace" in unit.split()[0]
                kind_of(unit)(unit, page or folder_with("arctrace" if arc else "dragtrace"),
                              where)
    # A viewer that a run started has left its note once it has ended (the
    # stand-in does so first thing); the minute is a hang guard.
    deadline = time.monotonic() + 60
    while marked_processes({f for _, f in started_viewers}) and time.monotonic() < deadline:
        time.sleep(0.05)
    check(not marked_processes({f for _, f in started_viewers}), "a viewer still runs a minute on")
    for unit, folder in started_viewers:
        check(not (folder / "viewer-starts.txt").exists(), f"{unit}: started a viewer")
finally:
    xvfb.terminate()  # and with it every xmaxima window
    xvfb.wait()
    shutil.rmtree(scratch, ignore_errors=True)
print(f"{len(failures)} failures" if failures else "docs commands: fine")
sys.exit(1 if failures else 0)
