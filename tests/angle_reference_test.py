#!/usr/bin/env python3
"""The launch angle's sine and cosine against mpmath at 100 digits.

Runs angle_bits (tests/angle_bits.cpp; under the build's emulator, if any)
on more than a million angles: every integer, one- and two-decimal angle in
[-360, 360] degrees, the multiples of 90 degrees up to a million, random
angles in [-90, 90], random doubles of every binary exponent as degrees and
as radians, zeros, subnormals, the largest doubles, and the doubles around
the smallest angles whose sine or cosine is not the angle or 1. Every sine
and cosine must be the double nearest the exact value: mpmath's at 100
digits (332 bits; the hardest known cases for sin and cos need about 120),
rounded once. Then the same from a first attempt at a precision too low
to decide them all (2 and 3 words), on a part of them; on Linux without an
emulator, the same bits with glibc made to take its other processor path.
Also checks the tables of angle_tables.h against mpmath's pi, and says how
often glibc's own sin and cos (Python's math) are not correctly rounded.
"""

import argparse
import math
import multiprocessing
import os
import random
import re
import shlex
import struct
import subprocess
import sys

try:
    import mpmath
    from mpmath import libmp
except ImportError:
    print("angle reference: no python3-mpmath, the reference (skipped)")
    sys.exit(1 if os.environ.get("CI") == "true" else 77)

PI = 3.1415926535  # the programs' ten-decimal pi
PREC = libmp.dps_to_prec(100)
DBL_MAX = sys.float_info.max
OTHER_GLIBC_PATH = "glibc.cpu.hwcaps=-FMA,-AVX2"


def bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def double(b):
    return struct.unpack("<d", struct.pack("<Q", b))[0]


def reference(x):
    """sin x and cos x rounded once from 100 digits; NaN where x is not finite."""
    if not math.isfinite(x):
        return math.nan, math.nan
    if x == 0:
        return x, 1.0  # sin(-0) is -0; mpmath has no negative zero
    c, s = libmp.mpf_cos_sin(libmp.from_float(x), PREC, "n")
    return libmp.to_float(s, rnd="n"), libmp.to_float(c, rnd="n")


def references(xs):
    with multiprocessing.Pool(min(4, os.cpu_count() or 1)) as pool:
        return pool.map(reference, xs, chunksize=2000)


def same(a, b):
    return bits(a) == bits(b) or (math.isnan(a) and math.isnan(b))


def random_of_exponent(rng, e):
    """A random double of binary exponent e (subnormal for e below -1022), either sign."""
    if e < -1022:
        m = (1 << (e + 1074)) | rng.getrandbits(e + 1074)
        x = math.ldexp(m, -1074)
    else:
        x = math.ldexp(1 + rng.getrandbits(52) / 2.0**52, e)
    return x if rng.random() < 0.5 else -x


def degree_angles(rng):
    sets = {
        "typed: every integer, one and two decimals in [-360, 360]":
            [float(f"{k / 100:.2f}") for k in range(-36000, 36001)],
        "multiples of 90 up to 1e6": [90.0 * k for k in range(-11111, 11112)],
        "random in [-90, 90]": [rng.uniform(-90, 90) for _ in range(600000)],
        "random of every exponent": [random_of_exponent(rng, e)
                                     for e in range(-1074, 1024) for _ in range(60)],
        "zeros, extremes, not finite": [0.0, -0.0, 5e-324, -5e-324, 2.2250738585072014e-308,
                                        DBL_MAX, -DBL_MAX, DBL_MAX / PI, 1e308, -1e308,
                                        math.inf, -math.inf, math.nan],
    }
    return sets


def radian_angles(rng):
    largest = [DBL_MAX]
    for _ in range(99):
        largest.append(math.nextafter(largest[-1], 0))
    boundary = [math.ldexp(1, -27), math.ldexp(1, -26)]
    boundary += [rng.uniform(2.0**-28, 2.0**-25) for _ in range(4000)]
    for start in (2.0**-27, 2.0**-26, 2.0**-25.7, 2.0**-26.5):
        x = start
        for _ in range(50):
            boundary += [x, -x]
            x = math.nextafter(x, 0)
    return {
        "random of every exponent": [random_of_exponent(rng, e)
                                     for e in range(-1074, 1024) for _ in range(100)],
        "the largest doubles": largest + [-x for x in largest],
        "around the smallest not tiny": boundary,
        "hard for the reduction": [float.fromhex("0x1.6ac5b262ca1ffp+849"),
                                   float.fromhex("0x1.921fb54442d18p+0"),
                                   float.fromhex("0x1.921fb54442d18p+1"),
                                   float.fromhex("0x1.921fb54442d18p-1")] +
                                  [math.ldexp(math.pi, k) for k in range(-2, 1023)],
        "subnormals and zeros": [0.0, -0.0, 5e-324, -5e-324,
                                 math.nextafter(2.2250738585072014e-308, 0)],
    }


def run_tool(command, args, xs, environment=None):
    text = "".join(f"{bits(x):016x}\n" for x in xs)
    env = dict(os.environ, **(environment or {}))
    done = subprocess.run(command + args, input=text.encode(), capture_output=True, env=env)
    if done.returncode != 0:
        sys.exit(f"angle reference: angle_bits {' '.join(args)} failed: "
                 f"{done.stderr.decode(errors='replace')}")
    lines = done.stdout.decode().splitlines()
    if len(lines) != len(xs):
        sys.exit(f"angle reference: angle_bits gave {len(lines)} lines for {len(xs)} angles")
    return done.stdout.replace(b"\r\n", b"\n"), [
        tuple(double(int(v, 16)) for v in line.split()) for line in lines]


def check(name, xs, results, expected_alf1):
    """Counts the angles whose alf1, sine or cosine is wrong; shows a few."""
    refs = references([expected_alf1(x) for x in xs])
    wrong = 0
    for x, (alf1, s, c), (rs, rc) in zip(xs, results, refs):
        ok = same(alf1, expected_alf1(x)) and same(s, rs) and same(c, rc)
        if not ok:
            wrong += 1
            if wrong <= 5:
                print(f"  {x.hex()}: alf1 {alf1.hex()}, sin {s.hex()} (reference {rs.hex()}),"
                      f" cos {c.hex()} (reference {rc.hex()})")
    print(f"  {name}: {len(xs)} angles, {wrong} wrong")
    return wrong, refs


def check_tables(path):
    text = open(path).read()

    def words(name):
        body = re.search(name + r"\[[^]]*\] = \{([^}]*)\}", text).group(1)
        return [int(w, 16) for w in re.findall(r"0x([0-9A-Fa-f]{8})", body)]

    mpmath.mp.prec = 2400
    wrong = 0
    for name, value in (("two_over_pi", 2 / mpmath.pi), ("quarter_pi", mpmath.pi / 4)):
        table = words(name)
        exact = int(mpmath.floor(value * mpmath.mpf(2) ** (32 * len(table))))
        expected = [(exact >> (32 * (len(table) - 1 - i))) & 0xFFFFFFFF for i in range(len(table))]
        bad = sum(a != b for a, b in zip(table, expected))
        print(f"  {name}: {len(table)} words, {bad} wrong")
        wrong += bad
    return wrong


def glibc_misrounded(xs, refs):
    """How many of glibc's sines and cosines (Python's math) differ from the reference."""
    sines = sum(not same(math.sin(x), r[0]) for x, r in zip(xs, refs))
    cosines = sum(not same(math.cos(x), r[1]) for x, r in zip(xs, refs))
    return sines, cosines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tables", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("tool")
    args = parser.parse_args()
    command = shlex.split(args.emulator) + [args.tool]
    rng = random.Random(20261217)
    wrong = 0

    print("tables against mpmath's pi:")
    wrong += check_tables(args.tables)

    print("degrees, as the programs derive the velocity:")
    every_degree = []
    typed_refs = None
    for name, xs in degree_angles(rng).items():
        output, results = run_tool(command, ["degrees"], xs)
        bad, refs = check(name, xs, results, lambda alf: (alf * PI) / 180)
        wrong += bad
        every_degree += xs
        if name.startswith("typed") or name.startswith("random in"):
            inside = [(x * PI) / 180 for x in xs if -90 <= x <= 90]
            in_refs = [r for x, r in zip(xs, refs) if -90 <= x <= 90]
            sines, cosines = glibc_misrounded(inside, in_refs)
            print(f"    glibc's own (Python's math) in [-90, 90]: {sines} sines and {cosines}"
                  f" cosines of {len(inside)} not correctly rounded")
            if name.startswith("typed"):
                typed_refs = (inside, in_refs)

    print("radians:")
    subset = []
    for name, xs in radian_angles(rng).items():
        _, results = run_tool(command, ["radians"], xs)
        wrong += check(name, xs, results, lambda x: x)[0]
        subset += xs[::8]
    # From 2 words about a quarter of the results need a second attempt
    # (from the programs' 4, none of a million angles did).
    for words in ("2", "3"):
        _, results = run_tool(command, ["radians", words], subset)
        wrong += check(f"the first attempt at {words} words", subset, results, lambda x: x)[0]

    if not args.emulator:
        print(f"Linux with GLIBC_TUNABLES={OTHER_GLIBC_PATH} (glibc's other sin and cos):")
        xs = [x for x in every_degree if math.isfinite(x)]
        first, _ = run_tool(command, ["degrees"], xs)
        other, _ = run_tool(command, ["degrees"], xs, {"GLIBC_TUNABLES": OTHER_GLIBC_PATH})
        print(f"  angle_bits: {len(xs)} angles, "
              f"{'the same bytes' if first == other else 'DIFFERENT bytes'}")
        wrong += first != other
        inside, in_refs = typed_refs
        script = ("import math,sys\nfor l in sys.stdin: x=float.fromhex(l); "
                  "print(math.sin(x).hex(), math.cos(x).hex())\n")
        angles = "".join(x.hex() + "\n" for x in inside)
        outputs = [subprocess.run([sys.executable, "-c", script], input=angles, text=True,
                                  capture_output=True, check=True,
                                  env=dict(os.environ, **env)).stdout.splitlines()
                   for env in ({}, {"GLIBC_TUNABLES": OTHER_GLIBC_PATH})]
        differ = sum(a != b for a, b in zip(*outputs))
        print(f"  glibc's own on the typed angles in [-90, 90]: {differ} of {len(inside)}"
              f" differ between its two paths")

    print(f"angle reference: {'all correctly rounded' if wrong == 0 else f'{wrong} wrong'}")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
