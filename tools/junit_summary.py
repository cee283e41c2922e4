"""What a test stage shows of a CTest run, read from CTest's JUnit file
(ctest --output-junit): a first line with the counts, then a line for each
skipped test with its reason, then each failed test with the last 15 lines
of its output. Nothing where the file holds no test.

    junit_summary.py JUNIT_FILE
"""
import sys
import xml.etree.ElementTree as ElementTree

# CTest's messages for a test that skipped itself; a test not run for
# another reason (its program missing, say) is one that failed.
SKIPPED_ITSELF = ("SKIP_RETURN_CODE=", "SKIP_REGULAR_EXPRESSION_MATCHED")
LAST_LINES = 15


def outcome(case):
    """'passed', 'skipped' or 'failed', as CTest counts them; a disabled test
    counts as skipped."""
    status = case.get("status")
    if status == "run":
        return "passed"
    skipped = case.find("skipped")
    if status == "disabled" or (status == "notrun" and skipped is not None and
                                skipped.get("message", "").startswith(SKIPPED_ITSELF)):
        return "skipped"
    return "failed"


def reason(output):
    """Why a test skipped, from its output: the line after GoogleTest's
    "FILE:LINE: Skipped", or a script's "SKIP: " line."""
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if line.endswith(": Skipped"):
            return lines[i + 1] if i + 1 < len(lines) else ""
        if line.startswith("SKIP: "):
            return line[len("SKIP: "):]
    return ""


def main(junit):
    cases = list(ElementTree.parse(junit).getroot().iter("testcase"))
    if not cases:
        return
    output = {case.get("name"): case.findtext("system-out") or "" for case in cases}
    named = {kind: [case.get("name") for case in cases if outcome(case) == kind]
             for kind in ("passed", "skipped", "failed")}
    print(f"{len(cases)} tests: {len(named['passed'])} passed, {len(named['failed'])} failed, "
          f"{len(named['skipped'])} skipped")
    for name in named["skipped"]:
        print(f"skipped: {name}: {reason(output[name]) or 'its output gives no reason'}")
    for name in named["failed"]:
        print(f"FAILED: {name}; the last {LAST_LINES} lines of its output:")
        for line in output[name].splitlines()[-LAST_LINES:]:
            print(f"| {line}")


if __name__ == "__main__":
    sys.stdout.reconfigure(errors="replace")
    main(sys.argv[1])
