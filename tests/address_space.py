#!/usr/bin/env python3
"""Out of memory at any size: a sweep of address-space limits over a whole session.

usage: address_space.py skelvar|brannoch PROGRAM

A coarse sweep finds where the program starts to run at all; a fine sweep (8 KB
steps) crosses that window, where the first allocations of the run fail. Every
limit must give a complete run, or status 1 with "NAME: out of memory: stopping" and a
prefix of the normal output, or a failure before the program starts: the dynamic
loader's own or, in a statically linked program, the C runtime's ("Cannot allocate
TLS block"), both status 127; or, for a statically linked program, the kernel's, which
cannot map it and kills it inside execve (SIGSEGV, no output, and --version fails
alike, so main never ran). Anything else (an abort, a core, a wrong dialogue) fails.
Prints how many limits gave each outcome.
"""
import collections
import resource
import signal
import subprocess
import sys

SESSIONS = {
    "skelvar": b"s 0 100 1\nc 0 1\nw 0 1 2\nt 93 0\nd 2 0\nb 0\na\nx\n",
    "brannoch": b"a 12 Anne 2\na 13 Bob 4\np\ns\nr\ne\nx\n",
}
MESSAGE = b": out of memory: stopping\n"  # after the program's name
KB = 1024
COARSE, FINE = 256 * KB, 8 * KB


def run(program, session, limit, options=()):
    def limited():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    return subprocess.run([program, *options], input=session, capture_output=True, timeout=30,
                          preexec_fn=limited if limit else None)


def outcome(done, normal, name, program, limit):
    if done.returncode == 0 and done.stdout == normal and not done.stderr:
        return "complete"
    if done.returncode == 1 and done.stderr == name + MESSAGE and normal.startswith(done.stdout):
        return "out of memory, clean stop"
    if done.returncode == 127 and not done.stdout:
        return "loader or C runtime failed before main (127)"
    # A statically linked program that the kernel cannot map is killed inside execve:
    # SIGSEGV and no output. Told apart from a crash of the program's own by --version,
    # which runs main and writes a line: it fails the same way only when main never runs.
    if done.returncode == -signal.SIGSEGV and not done.stdout and not done.stderr:
        probe = run(program, b"", limit, ["--version"])
        if probe.returncode == -signal.SIGSEGV and not probe.stdout:
            return "exec failed before the program"
    return None


def main(argv):
    name, program = argv[1], argv[2]
    session = SESSIONS[name]
    normal = run(program, session, 0).stdout
    counts = collections.Counter()
    bad = []

    def probe(limit):
        done = run(program, session, limit)
        kind = outcome(done, normal, name.encode(), program, limit)
        if kind is None:
            bad.append(f"{limit // KB} KB: status {done.returncode}, stderr {done.stderr[-200:]!r}")
            kind = "wrong"
        counts[kind] += 1
        return kind

    # Coarse: up to the first limit with a complete run. Under 1 MB the kernel cannot
    # even map the program, as it cannot map /bin/true, and kills it.
    limit = 1024 * KB
    while probe(limit) != "complete":
        if limit >= 64 * 1024 * KB:
            print(f"{name}: no complete run under 64 MB")
            return 1
        limit += COARSE
    first_complete = limit
    # Fine: across the window, and a little past it.
    fine_from, fine_to = max(first_complete - 2 * COARSE, FINE), first_complete + COARSE
    for limit in range(fine_from, fine_to + 1, FINE):
        probe(limit)
    total = sum(counts.values())
    print(f"{name}: {total} limits, coarse {COARSE // KB} KB steps to {first_complete // KB} KB, "
          f"fine {FINE // KB} KB steps from {fine_from // KB} to {fine_to // KB} KB")
    for kind, count in sorted(counts.items()):
        print(f"  {kind}: {count}")
    for line in bad:
        print(f"FAILED at {line}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
