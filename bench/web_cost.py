#!/usr/bin/env python3
"""The WebAssembly build under node against the native build, on the same sessions.

usage: bench/web_cost.py [NATIVE_BUILD] [WEB_BUILD] [--pairs N] [--requests N]

NATIVE_BUILD is an optimised native build (default build/release), WEB_BUILD the web
build (default build/web). For each session and trace mode the figure is the
session's work: the time of a run on the session less the time of a run on `x`
alone, the same program with the same arguments (so node's start and the module's
compilation, the same in both runs, fall out), the median of N interleaved runs.
The trace goes to a file in the form the page asks for (--trace=both: the stack events,
as JSON and as text), as the page's program writes it to the page. Sessions: the
complement of two stacks of 100 (`s 0 100 1`, `s 1 100 2`, `w 0 1 2`) with the trace
the page asks for (without it the work is a fraction of a millisecond natively); a
generated skelvar session of N requests (bench/session.py's, default 1,000) and a
generated brannoch session of 20 N, with the trace and without. Figures are printed,
never judged.
"""
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import session  # noqa: E402  (the generators of the native benchmark)

COMPLEMENT = b"s 0 100 1\ns 1 100 2\nw 0 1 2\nx\n"


def run_ms(command, data, trace):
    trace.seek(0)
    trace.truncate()
    started = time.perf_counter()
    subprocess.run(command, input=data, stdout=subprocess.DEVNULL, stderr=trace, check=True)
    return (time.perf_counter() - started) * 1000


def work_ms(command, data, pairs, trace):
    """The median over interleaved pairs of the session's run less a run on x alone."""
    return statistics.median(run_ms(command, data, trace) - run_ms(command, b"x\n", trace) for _ in range(pairs))


def main(argv):
    args = list(argv)
    pairs = requests = None
    for flag in ("--pairs", "--requests"):
        if flag in args:
            at = args.index(flag)
            value = int(args[at + 1])
            del args[at:at + 2]
            pairs, requests = (value, requests) if flag == "--pairs" else (pairs, value)
    native = args[0] if len(args) > 0 else "build/release"
    web = args[1] if len(args) > 1 else "build/web"
    pairs = pairs or 9
    requests = requests or 1000
    sessions = [
        ("skelvar", "the complement of two stacks of 100", COMPLEMENT, [["--trace=both"]]),
        ("skelvar", f"a generated session of {requests} requests",
         session.skelvar_session(requests, random.Random(1)), [["--trace=both"], []]),
        # brannoch's requests are cheap: twenty times as many, for work that shows natively
        ("brannoch", f"a generated session of {20 * requests} requests",
         session.brannoch_session(20 * requests, random.Random(1)), [["--trace=both"], []]),
    ]
    print(f"session work, the median of {pairs} interleaved runs, each less a run on x alone:")
    with tempfile.TemporaryFile() as trace:
        for program, what, data, modes in sessions:
            for mode in modes:
                shown = mode[0] if mode else "trace off"
                at_home = work_ms([os.path.join(native, program)] + mode, data, pairs, trace)
                in_node = work_ms(["node", os.path.join(web, program + ".js")] + mode, data, pairs, trace)
                print(f"figure: {program}, {what}, {shown}: native {at_home:.1f} ms, "
                      f"node {in_node:.1f} ms, {in_node / max(at_home, 0.01):.2f}x")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
