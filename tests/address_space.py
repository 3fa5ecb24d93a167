#!/usr/bin/env python3
"""Out of memory at any size: a sweep of address-space limits over a whole session.

usage: address_space.py skelvar|brannoch PROGRAM

A coarse sweep finds where the program starts to run at all; a fine sweep (8 KB
steps) crosses that window, where the first allocations of the run fail. Every
limit must end in one of these ways:
- a complete run;
- the program's own clean stop: status 1 with "NAME: out of memory: stopping" and a
  prefix of the normal output;
- the C library's start-up failing before main: the dynamic loader's or, in a
  statically linked program, the C runtime's message ("Cannot allocate TLS block")
  and status 127; or, in a statically linked program, a SIGSEGV after the exec
  succeeded, with no output, where --version fails alike (so main never ran);
- the kernel refusing the exec: it cannot map the program and kills it inside
  execve (SIGSEGV, no output, and the program never started).
Each run is watched with ptrace, which sees whether the exec succeeded (the stop
that follows a successful execve) before anything of the program ran. Anything
else (an abort, a core, a wrong dialogue) fails. Prints how many limits gave each
ending.
"""
import collections
import ctypes
import os
import resource
import signal
import sys
import tempfile
from dataclasses import dataclass

SESSIONS = {
    "skelvar": b"s 0 100 1\nc 0 1\nw 0 1 2\nt 93 0\nd 2 0\nb 0\na\nx\n",
    "brannoch": b"a 12 Anne 2\na 13 Bob 4\np\ns\nr\ne\nx\n",
}
MESSAGE = b": out of memory: stopping\n"  # after the program's name
KB = 1024
COARSE, FINE = 256 * KB, 8 * KB
PTRACE_TRACEME, PTRACE_CONT = 0, 7
LIBC = ctypes.CDLL(None, use_errno=True)
LIBC.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]

COMPLETE = "complete"
CLEAN_STOP = "the program's own clean stop (out of memory)"
START_UP_127 = "the C library's start-up failed before main (status 127)"
START_UP_SEGV = "the C library's start-up failed before main (SIGSEGV after the exec)"
EXEC_REFUSED = "the kernel refused the exec (SIGSEGV inside execve)"


@dataclass
class Done:
    returncode: int
    stdout: bytes
    stderr: bytes
    executed: bool  # the execve succeeded: the program's own image started


def run(program, session, limit, options=()):
    """Runs program under the limit (0: none), traced so that a successful exec is seen."""
    with tempfile.TemporaryFile() as given, tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        given.write(session)
        given.seek(0)
        argv = [program, *options]
        pid = os.fork()
        if pid == 0:
            try:
                for stream, fd in ((given, 0), (out, 1), (err, 2)):
                    os.dup2(stream.fileno(), fd)
                LIBC.ptrace(PTRACE_TRACEME, 0, None, None)
                if limit:
                    resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
                os.execv(program, argv)
            finally:
                os._exit(126)
        executed = False
        while True:
            _, status = os.waitpid(pid, 0)
            if not os.WIFSTOPPED(status):
                break
            stop = os.WSTOPSIG(status)
            if stop == signal.SIGTRAP and not executed:  # the stop after a successful execve
                executed, stop = True, 0
            LIBC.ptrace(PTRACE_CONT, pid, None, stop)  # any other signal goes on to the program
        code = -os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status)
        out.seek(0)
        err.seek(0)
        return Done(code, out.read(), err.read(), executed)


def silent_segv(done):
    return done.returncode == -signal.SIGSEGV and not done.stdout and not done.stderr


def outcome(done, normal, name, program, limit):
    if done.returncode == 0 and done.stdout == normal and not done.stderr:
        return COMPLETE
    if done.returncode == 1 and done.stderr == name + MESSAGE and normal.startswith(done.stdout):
        return CLEAN_STOP
    if done.returncode == 127 and not done.stdout:
        return START_UP_127
    if silent_segv(done) and not done.executed:
        return EXEC_REFUSED
    # After a successful exec, told apart from a crash of the program's own by
    # --version, which runs main and writes a line: it fails the same way only when
    # main never runs.
    if silent_segv(done):
        probe = run(program, b"", limit, ["--version"])
        if not probe.stdout and (silent_segv(probe) or probe.returncode == 127):
            return START_UP_SEGV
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
    while probe(limit) != COMPLETE:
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
