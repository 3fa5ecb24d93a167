#!/usr/bin/env python3
"""What the trace costs while it is off: the programs as built against the same
programs with the trace compiled out, on the same generated sessions, in one run.

usage: bench/trace_cost.py [WITH_DIR] [WITHOUT_DIR] [--requests N] [--pairs N]
       bench/trace_cost.py --help

WITH_DIR is the release build (default build/release), WITHOUT_DIR the same with
STACK_DEMOS_TRACE=OFF (default build/release-no-trace):

  cmake --workflow --preset release
  cmake --preset release-no-trace && cmake --build --preset release-no-trace

and for the profile-guided build, the one the Debian package ships:

  bench/trace_cost.py build/release-pgo build/release-pgo-no-trace
  (tools/pgo.sh; tools/pgo.sh build/release-pgo-no-trace -DSTACK_DEMOS_TRACE=OFF)

Prints, for each program, the instructions of a whole session under valgrind's
callgrind (the stable figure) and the median time of interleaved pairs of runs
(pinned to one CPU with taskset where it exists), each with the ratio of the build
with the trace to the build without it.
"""
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import session  # noqa: E402  the session generators of bench/session.py

NEWLINE = b"\n"


def instructions(program, data):
    with tempfile.TemporaryDirectory() as tmp:
        done = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={tmp}/out", program],
                              input=data, capture_output=True, check=True)
    return int(re.search(rb"Collected : (\d+)", done.stderr).group(1))


def seconds(command, data):
    start = time.perf_counter()
    subprocess.run(command, input=data, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def option(argv, name, default):
    return int(argv[argv.index(name) + 1]) if name in argv else default


# How to make each default build, for the message when one is missing.
HOW_TO_BUILD = {
    "build/release": "cmake --workflow --preset release",
    "build/release-no-trace": "cmake --preset release-no-trace && cmake --build --preset release-no-trace",
    "build/release-pgo": "tools/pgo.sh",
    "build/release-pgo-no-trace": "tools/pgo.sh build/release-pgo-no-trace -DSTACK_DEMOS_TRACE=OFF",
}


def missing(directories):
    """The lines that say which of the programs are not built, and how to build them."""
    lines = []
    for directory in directories:
        absent = [name for name in ("skelvar", "brannoch") if not os.path.isfile(os.path.join(directory, name))]
        if absent:
            how = HOW_TO_BUILD.get(os.path.normpath(directory), f"a build of the programs in {directory}")
            lines.append(f"trace_cost.py: no {' or '.join(absent)} in {directory}: make it with {how}")
    return lines


def main(argv):
    if "--help" in argv or "-h" in argv:
        print(__doc__.strip())
        return 0
    places = [a for a in argv[1:] if not a.startswith("--") and not a.isdigit()]
    with_dir = places[0] if places else "build/release"
    without_dir = places[1] if len(places) > 1 else "build/release-no-trace"
    requests = option(argv, "--requests", 3000)
    pairs = option(argv, "--pairs", 31)
    if problems := missing([with_dir, without_dir]):
        print("\n".join(problems), file=sys.stderr)
        return 2
    pin = ["taskset", "-c", "0"] if shutil.which("taskset") else []
    rng = random.Random(7)
    sessions = {"skelvar": session.skelvar_session(requests, rng),
                "brannoch": session.brannoch_session(requests * 10, rng)}
    print(f"trace compiled in ({with_dir}) against compiled out ({without_dir}); "
          f"{pairs} interleaved pairs{' pinned to CPU 0' if pin else ''}")
    for name, data in sessions.items():
        traced, plain = os.path.join(with_dir, name), os.path.join(without_dir, name)
        with_count, without_count = instructions(traced, data), instructions(plain, data)
        times = {traced: [], plain: []}
        for _ in range(pairs):
            for program in (traced, plain):
                times[program].append(seconds(pin + [program], data))
        with_time, without_time = statistics.median(times[traced]), statistics.median(times[plain])
        print(f"\n{name}: {data.count(NEWLINE)} requests")
        print(f"  instructions: {with_count / 1e6:.1f} M with, {without_count / 1e6:.1f} M without: "
              f"{100 * (with_count / without_count - 1):+.2f} %")
        print(f"  time (median): {1000 * with_time:.1f} ms with, {1000 * without_time:.1f} ms without: "
              f"{100 * (with_time / without_time - 1):+.2f} %")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
