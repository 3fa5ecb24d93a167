#!/usr/bin/env python3
"""Start-up and a whole session against their floors, the figures of the speed goals.

usage: bench/cost.py [BUILD_DIR ...] [--pairs N] [--requests N] [--seed N]

Each BUILD_DIR is an optimised build (default build/release) with bench/floor_session
built; several are measured one after the other in the same run, to compare builds.
Prints, for each build:
- start-up: the median time from start until the first prompt has been written (the
  input held open), over interleaved pairs with /bin/true run to its exit, and their
  ratio; the instructions of a run that ends at once (callgrind), and /bin/true's;
- a whole skelvar session (bench/session.py's generator, --seed, default 1): its
  counted pushes and pops, its instructions under callgrind and those of the floor
  (bench/floor_session: one new or delete per counted operation, built like the
  programs), and the median time of interleaved pairs pinned to one CPU (taskset),
  each with its ratio; its write calls against the 4 KiB blocks it writes (strace)
  and its peak resident memory (GNU time), where those tools are installed;
- the anchors, where bench/anchor_session is built: other stacks making the floor's
  operations (a C stack with malloc, std::forward_list, std::stack on a deque,
  skelvar's own stack), their instructions and median time against the floor's.
Then the figures of every build again, as a table.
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
import session  # noqa: E402  the session generator and the statistics reader

PROMPT = b"Next request [0] ==> "


def option(argv, name, default):
    return int(argv[argv.index(name) + 1]) if name in argv else default


def to_prompt(command):
    """Seconds from start until the first prompt is out, standard input held open."""
    return session.until_written(command, PROMPT)


def to_exit(command, data=b"", pin=()):
    start = time.perf_counter()
    subprocess.run([*pin, *command], input=data, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def instructions(command, data=b""):
    with tempfile.TemporaryDirectory() as tmp:
        done = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={tmp}/out", *command],
                              input=data, capture_output=True, check=True)
    return int(re.search(rb"Collected : (\d+)", done.stderr).group(1))


def spread(values):
    return f"{1000 * min(values):.3f}-{1000 * max(values):.3f} ms"


ANCHORS = ("c-malloc", "forward-list", "deque-stack", "skelvar-stack")


def pairs_of(first, second, count):
    """The seconds of count runs each of two timed callables, interleaved: two lists."""
    one, two = [], []
    for _ in range(count):
        one.append(first())
        two.append(second())
    return one, two


def measure_startup(build, pairs, pin, row):
    print(f"{build}: start-up, {max(pairs, 201)} interleaved pairs")
    for name in ("skelvar", "brannoch"):
        program = os.path.join(build, name)
        mine, true = pairs_of(lambda: to_prompt([*pin, program]), lambda: to_exit(["/bin/true"], pin=pin),
                              max(pairs, 201))
        ratio = statistics.median(mine) / statistics.median(true)
        count = instructions([program])
        print(f"  {name}: {1000 * statistics.median(mine):.3f} ms to the first prompt ({spread(mine)}), "
              f"/bin/true {1000 * statistics.median(true):.3f} ms ({spread(true)}): {ratio:.2f} x; "
              f"{count / 1e6:.3f} M instructions to the end of an empty input, "
              f"/bin/true {instructions(['/bin/true']) / 1e6:.3f} M")
        row[f"{name} start-up"] = f"{ratio:.2f} x, {count / 1e6:.3f} M instr."


def measure_session(build, data, pairs, pin, row):
    program, floor = os.path.join(build, "skelvar"), os.path.join(build, "bench", "floor_session")
    out = subprocess.run([program], input=data, capture_output=True, check=True).stdout
    operations = session.counted_operations(out)
    mine_i, floor_i = instructions([program], data), instructions([floor, str(operations)])
    print(f"  skelvar session: {operations:,} counted pushes and pops")
    print(f"  instructions: {mine_i / 1e6:.1f} M, floor {floor_i / 1e6:.1f} M: {mine_i / floor_i:.3f} x "
          f"({(mine_i - floor_i) / operations:.1f} instructions per operation above the floor)")
    mine_t, floor_t = pairs_of(lambda: to_exit([program], data, pin), lambda: to_exit([floor, str(operations)], pin=pin),
                               pairs)
    ratio = statistics.median(mine_t) / statistics.median(floor_t)
    print(f"  time: median {1000 * statistics.median(mine_t):.2f} ms ({spread(mine_t)}), floor "
          f"{1000 * statistics.median(floor_t):.2f} ms ({spread(floor_t)}), {pairs} pairs: {ratio:.3f} x")
    row["session instructions"] = f"{mine_i / 1e6:.1f} M / {floor_i / 1e6:.1f} M: {mine_i / floor_i:.3f} x"
    row["session time"] = f"{ratio:.2f} x"
    if shutil.which("strace"):
        _, writes = session.syscalls(program, data)
        print(f"  {writes} writes for {len(out):,} bytes out ({-(-len(out) // 4096)} blocks of 4 KiB)")
        row["writes / 4 KiB blocks"] = f"{writes} / {-(-len(out) // 4096)}"
    if os.access("/usr/bin/time", os.X_OK):
        peak = session.peak_kb(program, data)
        print(f"  peak resident memory: {peak} KB")
        row["peak RSS"] = f"{peak} KB"
    return operations, floor_i


def measure_anchors(build, operations, floor_i, pairs, pin):
    anchor, floor = os.path.join(build, "bench", "anchor_session"), os.path.join(build, "bench", "floor_session")
    if not os.access(anchor, os.X_OK):
        return
    print(f"  anchors, {operations:,} operations each: the floor {floor_i / 1e6:.1f} M instructions")
    for kind in ANCHORS:
        count = instructions([anchor, kind, str(operations)])
        mine_t, floor_t = pairs_of(lambda: to_exit([anchor, kind, str(operations)], pin=pin),
                                   lambda: to_exit([floor, str(operations)], pin=pin), pairs)
        print(f"    {kind}: {count / 1e6:.1f} M instructions, {count / floor_i:.3f} x; time "
              f"{1000 * statistics.median(mine_t):.2f} ms against {1000 * statistics.median(floor_t):.2f} ms, "
              f"{statistics.median(mine_t) / statistics.median(floor_t):.2f} x")


def main(argv):
    builds = [a for i, a in enumerate(argv[1:], 1) if not a.startswith("--") and not argv[i - 1].startswith("--")]
    pairs = option(argv, "--pairs", 31)
    requests = option(argv, "--requests", 3000)
    seed = option(argv, "--seed", 1)
    pin = ("taskset", "-c", "0") if shutil.which("taskset") else ()
    data = session.skelvar_session(requests, random.Random(seed))
    print(f"the skelvar session: seed {seed}, {requests} requests, {len(data):,} bytes")
    rows = {}
    for build in builds or ["build/release"]:
        row = rows.setdefault(build, {})
        measure_startup(build, pairs, pin, row)
        operations, floor_i = measure_session(build, data, pairs, pin, row)
        measure_anchors(build, operations, floor_i, pairs, pin)
        print()
    columns = list(dict.fromkeys(key for row in rows.values() for key in row))
    print("| build | " + " | ".join(columns) + " |")
    print("|---" * (len(columns) + 1) + "|")
    for build, row in rows.items():
        print(f"| {build} | " + " | ".join(row.get(key, "") for key in columns) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
