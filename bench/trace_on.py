#!/usr/bin/env python3
"""What the trace costs while it is on: the 100-element complement (s 0 100 1,
s 1 100 2, w 0 1 2) run plain and in each trace form, into a file, and with every
request left out of the trace (--trace-after), as the page's worker runs the requests
before the one it makes again.

usage: bench/trace_on.py [BUILD_DIR] [--runs N]
       bench/trace_on.py --help

BUILD_DIR holds skelvar (default build/release). Prints, for each form, the trace's
bytes, its instructions under valgrind's callgrind (the stable figure) and the median
processor time (user and system) of N runs (default 21), and each against the plain
run's. The figures are printed, never judged: docs and notes hold them against the
goals.
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile

SESSION = b"s 0 100 1\ns 1 100 2\nw 0 1 2\nx\n"
# The last form leaves every request out of its trace (the farewell stays in): what
# the page's worker pays for each request before the one it makes again.
FORMS = [("plain", []), ("--trace", ["--trace"]), ("--trace=compact", ["--trace=compact"]), ("--trace=both", ["--trace=both"]),
         ("--trace=json", ["--trace=json"]), ("requests left out", ["--trace=both", "--trace-after=3"])]


def run(command, trace_path):
    """Processor time of one run, in seconds, with standard error into trace_path."""
    with tempfile.TemporaryFile() as given, open(trace_path, "wb") as trace:
        given.write(SESSION)
        given.seek(0)
        child = subprocess.Popen(command, stdin=given, stdout=subprocess.DEVNULL, stderr=trace)
        _, status, usage = os.wait4(child.pid, 0)
    return usage.ru_utime + usage.ru_stime if status == 0 else None


def instructions(command):
    with tempfile.TemporaryDirectory() as tmp:
        done = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={tmp}/out",
                               f"--log-file={tmp}/log"] + command, input=SESSION, capture_output=True, check=True)
        return int(re.search(r"Collected : (\d+)", open(f"{tmp}/log").read()).group(1))


def main(argv):
    if "--help" in argv or "-h" in argv:
        print(__doc__.strip())
        return 0
    places = [a for a in argv[1:] if not a.startswith("--") and not a.isdigit()]
    build = places[0] if places else "build/release"
    runs = int(argv[argv.index("--runs") + 1]) if "--runs" in argv else 21
    program = os.path.join(build, "skelvar")
    if not os.path.isfile(program):
        print(f"trace_on.py: no skelvar in {build}: make it with cmake --workflow --preset release", file=sys.stderr)
        return 2
    print(f"the 100-element complement traced, {program}; processor time the median of {runs} runs")
    plain_time = plain_count = None
    with tempfile.TemporaryDirectory() as tmp:
        trace_path = os.path.join(tmp, "trace")
        for name, options in FORMS:
            command = [program] + options
            times = [run(command, trace_path) for _ in range(runs)]
            if None in times:  # an earlier version, say, without this form
                print(f"  {name:16} not in this build")
                continue
            seconds = statistics.median(times)
            size = os.path.getsize(trace_path)
            count = instructions(command)
            if plain_time is None:
                plain_time, plain_count = seconds, count
                print(f"  {name:16} {count / 1e6:8.1f} M instructions, {1000 * seconds:6.1f} ms")
                continue
            print(f"  {name:16} {size / 1e6:6.1f} MB, {count / 1e6:8.1f} M instructions "
                  f"({count / plain_count:5.1f}x plain), {1000 * seconds:6.1f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
