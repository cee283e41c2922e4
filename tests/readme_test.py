"""The README's sample sessions are what the programs print.

Each code block after a line '<!-- session: PROGRAM INPUT -->' shows a run
of PROGRAM with INPUT typed on one line at the first prompt, as a terminal
shows it: the typed line echoed, then the rest of standard output and the
trace. Each block after '<!-- file: PROGRAM INPUT -->' starts with a
command ('$ cat myfile.txt'), run after that run, and shows its output.

    readme_test.py README DRAGTRACE ARCTRACE
"""
import os
import pathlib
import re
import subprocess
import sys
import tempfile

from answering_display import answering_display

readme, dragtrace, arctrace = sys.argv[1:4]
programs = {"dragtrace": dragtrace, "arctrace": arctrace}
first_prompt = "Koordinata X0 "
blocks = re.findall(r"<!-- (session|file): (\w+) (.*?) -->\n```\n(.*?)```", 
                    pathlib.Path(readme).read_text(encoding="utf-8"), re.S)
assert len(blocks) >= 4, f"only {len(blocks)} sample blocks found"

# The sessions are shown as on a desktop: dragtrace starts its viewer there
# (here the quiet one) and says nothing about it.
desktop = dict(os.environ, DISPLAY=answering_display())
failures = 0
for kind, program, typed, shown in blocks:
    with tempfile.TemporaryDirectory() as folder:
        run = subprocess.run([programs[program]], input=(typed + "\n").encode(),
                             capture_output=True, cwd=folder, check=False, env=desktop)
        if kind == "session":
            out = run.stdout.decode("latin-1")
            assert out.startswith(first_prompt), out
            seen = (f"$ {program}\n{first_prompt}{typed}\n" + out[len(first_prompt):]
                    + run.stderr.decode("latin-1"))
        else:
            command, _, _ = shown.partition("\n")
            assert command.startswith("$ "), command
            result = subprocess.run(command[2:], shell=True, cwd=folder,
                                    capture_output=True, check=True)
            seen = command + "\n" + result.stdout.decode("utf-8")
    if seen.rstrip("\n") != shown.rstrip("\n"):
        failures += 1
        print(f"FAIL: the README's {kind} of {program} {typed} is stale; the programs "
              f"show:\n{seen}", file=sys.stderr)
# The table of errors is made from fresh runs by docs/error_table.py.
table = re.search(r"<!-- error table: (.*?) -->\n(.*?)\n<!-- end of error table -->",
                  pathlib.Path(readme).read_text(encoding="utf-8"), re.S)
assert table, "the README has no error table"
script = pathlib.Path(readme).parent / "docs" / "error_table.py"
fresh = subprocess.run([sys.executable, str(script), dragtrace], capture_output=True,
                       check=True, text=True).stdout
if fresh.strip() != table.group(2).strip():
    failures += 1
    print(f"FAIL: the README's error table is stale; fresh runs give:\n{fresh}", file=sys.stderr)
sys.exit(1 if failures else 0)
