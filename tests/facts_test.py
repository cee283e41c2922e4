"""Every number that the documents and --help state about the programs is
the one in launch's headers, where the programs take it from.

The numbers are read from the headers here, apart from the build's own
reading (cmake/facts.cmake): each line "inline constexpr TYPE name = DIGITS;".
A document the build makes from a template (the man pages, the Windows
guide) must be its template with each @name@ of a number replaced by that
number, the build's own settings (@PROJECT_VERSION@, ...) as they come. The
committed Markdown files must hold that number after each marker
<!-- @name@ -->, and their generator (cmake/markdown-facts.cmake) must leave
them as they are. Each document names the numbers the table below expects
of it, and types none of the larger ones by hand. --help of both programs
must state them where it gives them, in the platform's words.

    facts_test.py SOURCE_DIR DRAGTRACE ARCTRACE [--emulator PROGRAM]
                  [--made TEMPLATE MADE]... [--markdown CMAKE]
"""
import argparse
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

parser = argparse.ArgumentParser()
parser.add_argument("source", type=pathlib.Path)
parser.add_argument("dragtrace")
parser.add_argument("arctrace")
parser.add_argument("--emulator", help="runs the programs (Wine for the Windows build)")
parser.add_argument("--made", nargs=2, action="append", default=[], type=pathlib.Path,
                    metavar=("TEMPLATE", "MADE"), help="a document the build made")
parser.add_argument("--markdown", metavar="CMAKE",
                    help="checks README.md and CONTRIBUTING.md too, their generator run by CMAKE")
args = parser.parse_args()

statuses = ["exit_success", "exit_failure", "exit_bad_argument", "exit_hangup", "exit_interrupt",
            "exit_terminate"]
# Linux's other stopping signals.
signal_statuses = {"exit_quit", "exit_signal_base"}
text_limits = ["number_length_max", "number_refused_at", "excerpt_max"]
# The man pages' DISK USE.
disk_use = {"dragtrace.1.in": {"fixed_text_longest", "general_text_longest", "drag_record_max",
                               "drag_trace_step_max", "drag_file_gb_max", "drag_trace_gb_max"},
            "arctrace.1.in": {"fixed_text_longest", "arc_record_max", "arc_file_gb_max"}}
# What each document states; Windows has no SIGTERM.
states = {"dragtrace.1.in": {"step_limit", "stalled_reader_ms", *text_limits, *statuses,
                             *signal_statuses, *disk_use["dragtrace.1.in"]},
          "arctrace.1.in": {"step_limit", *text_limits, *statuses, *signal_statuses,
                            *disk_use["arctrace.1.in"]},
          "windows-readme.txt.in": {"step_limit", *statuses} - {"exit_terminate"},
          "README.md": {"step_limit", *statuses, *signal_statuses},
          "CONTRIBUTING.md": {"exit_success"}}
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print(f"FAIL: {what}", file=sys.stderr)
    return ok


def header_numbers():
    numbers = {}
    for header in sorted((args.source / "launch").rglob("*.h")):
        for name, digits in re.findall(r"^inline constexpr [^=\n]+ ([a-z_0-9]+) = ([0-9][0-9']*);",
                                       header.read_text(encoding="utf-8"), re.M):
            check(name not in numbers, f"{header}: {name} a second time in launch's headers")
            numbers[name] = int(digits.replace("'", ""))
    # The man pages name the byte at which a word too long is refused.
    if check("number_length_max" in numbers, "launch's headers state no number_length_max"):
        numbers["number_refused_at"] = numbers["number_length_max"] + 1
    return numbers


def run_once(path, launch, arguments=()):
    """The file and the trace of one run, line ends as on Linux."""
    with tempfile.TemporaryDirectory() as folder:
        ran = subprocess.run(([args.emulator] if args.emulator else []) + [path, *arguments],
                             input=(launch + "\n").encode(), capture_output=True, cwd=folder)
        written = (pathlib.Path(folder) / "myfile.txt").read_bytes()
    return written.replace(b"\r\n", b"\n"), ran.stderr.replace(b"\r\n", b"\n")


def largest_steps():
    """The most disk a step takes, as the man pages state it: measured on
    the largest record and trace step the programs write (numbers of up to
    309 digits, each text of a number at its longest), and at the limit."""
    drag_file, _ = run_once(args.dragtrace, "-8e307 -8e307 4.5e307 1 225 0 1", ["--no-viewer"])
    _, drag_trace = run_once(args.dragtrace, "-5.43219e100 -5.43219e100 1.74594e200 "
                                             "-1.23457e-100 225 0 1", ["--no-viewer"])
    arc_file, _ = run_once(args.arctrace, "-1e308 -1e308 0 -1.7e308 90")
    # One step each: the trace's "Ri " line comes before the first step.
    trace_step = b"".join(line for line in drag_trace.splitlines(keepends=True)
                          if line.startswith((b"V ", b"R ")))
    check(drag_file.count(b"\n") == 1 and arc_file.count(b"\n") == 1 and
          trace_step.count(b"\n") == 2, "the largest launches did not land after one step")
    measured = {"drag_record_max": len(drag_file), "drag_trace_step_max": len(trace_step),
                "arc_record_max": len(arc_file)}
    for name, size in list(measured.items()):
        total = name.replace("_step", "").replace("_record", "_file").replace("_max", "_gb_max")
        measured[total] = -(-numbers["step_limit"] * size // 10**9)
    return measured


numbers = header_numbers()
numbers.update(largest_steps())


def names_its_numbers(document, named, text):
    """The numbers named are those the document states, each one of the
    headers', and none of the larger ones is typed in the rest of text
    (small ones stand for other things too: 0 0 10 ...)."""
    check(named == states[document], f"{document} names {sorted(named)}, "
                                     f"not {sorted(states[document])}")
    for name in named | states[document]:
        if check(name in numbers, f"{document} names {name}, a number no header states"):
            value = numbers[name]
            check(value < 100 or not re.search(rf"(?<![\d.]){value}(?!\d)", text),
                  f"{document} types {value} by hand: name it {name}")


def as_pattern(template):
    """What the build makes of a template: each number of the headers in
    its place, and anything on the line for one of the build's settings."""
    parts = re.split(r"@([A-Za-z_0-9]+)@", template)
    return "".join(re.escape(part) if i % 2 == 0 else
                   str(numbers[part]) if part in numbers else r"[^\n]*"
                   for i, part in enumerate(parts))


def made_from_template(template_path, made_path):
    template = template_path.read_text(encoding="utf-8")
    names_its_numbers(template_path.name, set(re.findall(r"@([a-z_0-9]+)@", template)),
                      template)
    made = made_path.read_bytes().decode("utf-8").replace("\r\n", "\n")
    check(re.fullmatch(as_pattern(template), made),
          f"{made_path} is not {template_path.name} with the numbers of launch's headers")


marker = r"<!-- @([a-z_0-9]+)@ -->"


def markdown(path):
    text = path.read_text(encoding="utf-8")
    marked = re.findall(marker + r"(\d*)", text)
    for name, digits in marked:
        check(name not in numbers or digits == str(numbers[name]),
              f"{path.name}: {digits or 'nothing'} after the marker of {name}, "
              f"which is {numbers.get(name)}")
    names_its_numbers(path.name, {name for name, _ in marked}, re.sub(marker + r"\d*", "", text))


def generator_keeps(cmake, paths):
    """The generator, run on copies, rewrites nothing."""
    with tempfile.TemporaryDirectory() as folder:
        copies = [pathlib.Path(shutil.copy(path, folder)) for path in paths]
        ran = subprocess.run([cmake, f"-DSOURCE_DIR={args.source}",
                              f"-DFILES={';'.join(str(c) for c in copies)}", "-P",
                              str(args.source / "cmake" / "markdown-facts.cmake")],
                             capture_output=True, text=True)
        check(ran.returncode == 0, f"markdown-facts.cmake: {ran.stderr}")
        for path, copy in zip(paths, copies):
            check(copy.read_bytes() == path.read_bytes(),
                  f"{path.name} is stale: cmake --build --preset default --target "
                  f"markdown_facts rewrites it")


def help_states(program, windows):
    """What --help says of each number, as the program and the platform
    word it."""
    n = numbers
    end = "\r\n" if windows else "\n"
    passes = {"dragtrace": "steps", "arctrace": "records"}[program]
    stops = (f"{n['exit_hangup']} the console window closed, logoff or{end}shutdown; "
             f"{n['exit_interrupt']} Ctrl-C or Ctrl-Break.{end}" if windows else
             f"{n['exit_hangup']}, {n['exit_interrupt']}, {n['exit_quit']} or {n['exit_terminate']} "
             f"stopped by SIGHUP, SIGINT,{end}SIGQUIT or SIGTERM; {n['exit_signal_base']} + the "
             f"signal's number stopped by SIGUSR1,{end}SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF or "
             f"SIGXCPU.{end}")
    return [f"A flight still aloft after {n['step_limit']} {passes} is stopped there.{end}",
            f"{end}Exit status: {n['exit_success']} a run that ended by itself ",
            f" channel written; {n['exit_failure']} bad input, ",
            f"{end}not landed after {n['step_limit']} steps (records), ",
            f"{end}finite; {n['exit_bad_argument']} a bad argument; {stops}"]


def help_text(program, path):
    windows = path.endswith(".exe")
    ran = subprocess.run(([args.emulator] if args.emulator else []) + [path, "--help"],
                         capture_output=True, check=True)
    shown = ran.stdout.decode("ascii")
    unsaid = [said for said in help_states(program, windows) if said not in shown]
    check(not unsaid, f"{program} --help does not say {unsaid}:\n{shown}")
    check(not re.search(r"@\w+@", shown), f"{program} --help has a number not filled in")
    if windows:
        check(str(numbers["exit_terminate"]) not in shown, f"{program} --help names SIGTERM's status")


for template, made in args.made:
    made_from_template(template, made)
if args.markdown:
    documents = [args.source / "README.md", args.source / "CONTRIBUTING.md"]
    for document in documents:
        markdown(document)
    generator_keeps(args.markdown, documents)
help_text("dragtrace", args.dragtrace)
help_text("arctrace", args.arctrace)
print(f"{len(failures)} failures" if failures else "facts: fine")
sys.exit(1 if failures else 0)
