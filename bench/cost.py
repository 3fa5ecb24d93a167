#!/usr/bin/env python3
"""Start-up and a whole session against their floors, the figures of the speed goals.

usage: bench/cost.py [BUILD_DIR] [--pairs N] [--requests N] [--seed N]

BUILD_DIR is an optimised build (default build/release) with the benchmarks built
(bench/floor_session). Prints:
- start-up: the median time from start until the first prompt has been written (the
  input held open), over interleaved pairs with /bin/true run to its exit, and their
  ratio; the instructions of a run that ends at once (callgrind), and /bin/true's;
- a whole skelvar session (bench/session.py's generator, --seed, default 1): its
  counted pushes and pops, its instructions under callgrind and those of the floor
  (bench/floor_session: one new or delete per counted operation, built like the
  programs), and the median time of interleaved pairs pinned to one CPU (taskset),
  each with its ratio.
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


def main(argv):
    places = [a for i, a in enumerate(argv[1:], 1) if not a.startswith("--") and not argv[i - 1].startswith("--")]
    build = places[0] if places else "build/release"
    pairs = option(argv, "--pairs", 31)
    requests = option(argv, "--requests", 3000)
    seed = option(argv, "--seed", 1)
    floor = os.path.join(build, "bench", "floor_session")
    pin = ("taskset", "-c", "0") if shutil.which("taskset") else ()

    print(f"{build}: start-up, {max(pairs, 201)} interleaved pairs")
    for name in ("skelvar", "brannoch"):
        program = os.path.join(build, name)
        mine, true = [], []
        for _ in range(max(pairs, 201)):
            mine.append(to_prompt([*pin, program]))
            true.append(to_exit(["/bin/true"], pin=pin))
        ratio = statistics.median(mine) / statistics.median(true)
        print(f"  {name}: {1000 * statistics.median(mine):.3f} ms to the first prompt ({spread(mine)}), "
              f"/bin/true {1000 * statistics.median(true):.3f} ms ({spread(true)}): {ratio:.2f} x; "
              f"{instructions([program]) / 1e6:.3f} M instructions to the end of an empty input, "
              f"/bin/true {instructions(['/bin/true']) / 1e6:.3f} M")

    data = session.skelvar_session(requests, random.Random(seed))
    program = os.path.join(build, "skelvar")
    out = subprocess.run([program], input=data, capture_output=True, check=True).stdout
    operations = session.counted_operations(out)
    mine_i, floor_i = instructions([program], data), instructions([floor, str(operations)])
    print(f"\nskelvar session (seed {seed}, {requests} requests): {operations:,} counted pushes and pops")
    print(f"  instructions: {mine_i / 1e6:.1f} M, floor {floor_i / 1e6:.1f} M: {mine_i / floor_i:.3f} x "
          f"({(mine_i - floor_i) / operations:.1f} instructions per operation above the floor)")
    mine_t, floor_t = [], []
    for _ in range(pairs):
        mine_t.append(to_exit([program], data, pin))
        floor_t.append(to_exit([floor, str(operations)], pin=pin))
    print(f"  time: median {1000 * statistics.median(mine_t):.2f} ms ({spread(mine_t)}), floor "
          f"{1000 * statistics.median(floor_t):.2f} ms ({spread(floor_t)}), {pairs} pairs: "
          f"{statistics.median(mine_t) / statistics.median(floor_t):.3f} x")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
