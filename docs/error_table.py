"""Prints the README's table of dragtrace's error against the closed form.

A drag-free launch at 30 m/s and 45 degrees, flown by the real dragtrace at
four time steps; the height of the record at t = 1 s against the exact
height of the drag-free flight, y = v0 sin(a) t - 4.9 t^2.

    error_table.py DRAGTRACE
"""
import math
import os
import subprocess
import sys
import tempfile

dragtrace = os.path.abspath(sys.argv[1])
v0, alf, t = 30.0, 45.0, 1.0
exact = v0 * math.sin(alf * 3.1415926535 / 180) * t - 4.9 * t * t

print("| time step, s | y at t = 1 s, dragtrace | y, closed form | error | error / time step |")
print("|---|---|---|---|---|")
for st in ("0.01", "0.005", "0.0025", "0.00125"):
    with tempfile.TemporaryDirectory() as folder:
        # No display: no viewer is started.
        quiet = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        subprocess.run([dragtrace], input=f"0 0 {v0:g} {st} {alf:g} 0 1\n".encode(), cwd=folder,
                       env=quiet, capture_output=True, check=True)
        with open(os.path.join(folder, "myfile.txt"), encoding="ascii") as records:
            lines = records.read().splitlines()
    # Record k is the position at time k * st.
    y = float(lines[round(t / float(st)) - 1].split()[1])
    error = y - exact
    print(f"| {st} | {y:.6f} | {exact:.6f} | {error:.6f} | {error / float(st):.3f} |")
