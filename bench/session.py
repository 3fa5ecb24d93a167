#!/usr/bin/env python3
"""Whole-program benchmark: long scripted sessions run on the real programs.

usage: bench/session.py [BUILD_DIR] [--requests N]

BUILD_DIR is an optimised build (default build/release) holding skelvar, brannoch and
bench/skelvar_bench. Prints, for each program: requests per second, nanoseconds per
counted push or pop against the floor of one new or delete, read and write system
calls per 1,000 requests (strace), peak resident memory, the ratio of peak memory of
1,000,000- and 1,000-request sessions, and start-up time against /bin/true.
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

STATS = re.compile(rb"\nPushes ==> (-?\d+)\nPops ==> (-?\d+)\nPushes minus pops ==> (-?\d+)")


def skelvar_session(requests, rng):
    """Set-ups of 100 elements, complements, copies, tests, deletions, sizes, listings.

    An a follows every complement and every 50 other requests, so that fewer than
    65536 pushes and pops fall between two statistics and the 16-bit counters can be
    summed without ambiguity."""
    lines, since_stats = [], 0
    for i in range(requests):
        kind = rng.choices("swctdbp", weights=[3, 2, 2, 2, 2, 1, 2])[0]
        s = lambda: rng.randrange(6)
        if kind == "s":
            lines.append(f"s {s()} 100 {rng.randrange(-32768, 32768)}")
        elif kind == "w":
            lines.append(f"w {s()} {s()} {s()}")
        elif kind == "c":
            lines.append(f"c {s()} {s()}")
        elif kind in "td":
            lines.append(f"{kind} {rng.randrange(1, 100)} {s()}")
        else:
            lines.append(f"{kind} {s()}")
        since_stats += 1
        if kind == "w" or since_stats == 50:
            lines.append("a")
            since_stats = 0
    lines += ["a", "x"]
    return ("\n".join(lines) + "\n").encode()


def brannoch_session(requests, rng, depth=100):
    """Appends, shows and removes, the stack held near a depth of up to 100."""
    lines, held = [], 0
    for i in range(requests):
        r = rng.random()
        if r < 0.05:
            lines.append("s")
        elif r < 0.10:
            lines.append("p")
        elif held < depth and (held == 0 or r < 0.55):
            lines.append(f"a {rng.randrange(-32768, 32768)} name{i % 1000} {rng.randrange(1, 5)}")
            held += 1
        else:
            lines.append("r")
            held -= 1
    lines.append("x")
    return ("\n".join(lines) + "\n").encode()


def append_remove_session(requests):
    return ("a 1 Anne 2\nr\n" * (requests // 2) + "x\n").encode()


def setup_copy_session(requests):
    return ("s 0 100 7\nc 0 1\n" * (requests // 2) + "x\n").encode()


def run_piped(command, data):
    """Runs command with data on a pipe into it and its output on a pipe out of it;
    answers (seconds, output)."""
    start = time.perf_counter()
    proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def feed():
        try:
            proc.stdin.write(data)
        finally:
            proc.stdin.close()

    writer = threading.Thread(target=feed)
    writer.start()
    out = proc.stdout.read()
    proc.wait()
    writer.join()
    return time.perf_counter() - start, out


def counted_operations(out):
    """Pushes plus pops, summed over the statistics shown, modulo-65536 deltas."""
    total, last_push, last_pop = 0, 0, 0
    for m in STATS.finditer(out):
        push, pop = int(m.group(1)) % 65536, int(m.group(2)) % 65536
        total += (push - last_push) % 65536 + (pop - last_pop) % 65536
        last_push, last_pop = push, pop
    return total


def syscalls(program, data):
    with tempfile.TemporaryDirectory() as tmp:
        log = os.path.join(tmp, "strace")
        run_piped(["strace", "-f", "-c", "-o", log, "-e", "trace=read,write", program], data)
        counts = {}
        for line in open(log):
            fields = line.split()
            if fields and fields[-1] in ("read", "write"):
                counts[fields[-1]] = int(fields[3])
    return counts.get("read", 0), counts.get("write", 0)


def peak_kb(program, data):
    with tempfile.TemporaryDirectory() as tmp:
        report = os.path.join(tmp, "peak")
        run_piped(["/usr/bin/time", "-q", "-f", "%M", "-o", report, program], data)
        return int(open(report).read().split()[-1])


def floor_ns(bench):
    out = subprocess.run([bench, "--benchmark_filter=Floor", "--benchmark_color=false"],
                         capture_output=True, text=True).stdout
    return float(re.search(r"Floor: new\+delete[^\n]*?\s([\d.]+)\s+1\.00", out).group(1))


def until_written(command, wanted):
    """Seconds from start until wanted has been written, or the output ends (wanted
    empty: until the program has closed its output, at its exit), stdin held open."""
    start = time.perf_counter()
    proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    got = b""
    while not wanted or not got.endswith(wanted):
        chunk = os.read(proc.stdout.fileno(), 65536)
        if not chunk:
            break
        got += chunk
    elapsed = time.perf_counter() - start
    proc.kill()
    proc.wait()
    return elapsed


def startup_ms(command, wanted, rounds=200):
    """Mean time from start until wanted has been written, stdin held open."""
    return 1000 * sum(until_written(command, wanted) for _ in range(rounds)) / rounds


def main(argv):
    build = argv[1] if len(argv) > 1 and not argv[1].startswith("--") else "build/release"
    requests = int(argv[argv.index("--requests") + 1]) if "--requests" in argv else 100_000
    rng = random.Random(1)
    needed = [os.path.join(build, "bench", "skelvar_bench")] + [os.path.join(build, n) for n in ("skelvar", "brannoch")]
    missing = [path for path in needed if not os.access(path, os.X_OK)]
    if missing:
        print(f"session.py: {', '.join(missing)} not built. Build the optimised programs and the "
              f"benchmarks first, with Google Benchmark installed:\n"
              f"  tools/install-deps.sh bench && cmake --workflow --preset release", file=sys.stderr)
        return 2
    floor = floor_ns(needed[0])
    print(f"floor: one new or delete of a 16-byte node, {floor:.2f} ns")

    for name, session in (("skelvar", skelvar_session(requests, rng)),
                          ("brannoch", brannoch_session(requests, rng))):
        program = os.path.join(build, name)
        letters = session.count(b"\n")
        seconds, out = run_piped([program], session)
        print(f"\n{name}: {letters} requests, {len(session)} bytes in, {len(out)} bytes out")
        print(f"  {letters / seconds:,.0f} requests per second ({seconds:.3f} s)")
        if name == "skelvar":
            ops = counted_operations(out)
            print(f"  {ops:,} counted pushes and pops: {1e9 * seconds / ops:.2f} ns each, "
                  f"{1e9 * seconds / ops / floor:.2f} x the floor")
        if shutil.which("strace"):
            reads, writes = syscalls(program, session)
            print(f"  per 1,000 requests: {1000 * reads / letters:.2f} reads, {1000 * writes / letters:.2f} writes"
                  f" ({reads} reads, {writes} writes for {len(out) // 4096} blocks of 4 KiB)")
        print(f"  peak resident memory: {peak_kb(program, session)} KB")

    for name, make in (("skelvar", setup_copy_session), ("brannoch", append_remove_session)):
        program = os.path.join(build, name)
        small, large = peak_kb(program, make(1_000)), peak_kb(program, make(1_000_000))
        print(f"\n{name}: peak memory {small} KB for 1,000 requests, {large} KB for 1,000,000: "
              f"ratio {large / small:.3f}")

    true_ms = startup_ms(["/bin/true"], b"")
    for name in ("skelvar", "brannoch"):
        ms = startup_ms([os.path.join(build, name)], b"Next request [0] ==> ")
        print(f"\n{name}: start-up to the first prompt {ms:.3f} ms; /bin/true {true_ms:.3f} ms: "
              f"{ms / true_ms:.2f} x")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
