#!/usr/bin/env python3
"""What a program spends while its output pipe is full and left non-blocking.

usage: bench/blocked_pipe.py PROGRAM [PROGRAM ...]

Each PROGRAM is a command (a native program, or "node build/web/skelvar.js" quoted
as one word). Its standard output is a non-blocking pipe that nobody reads for a
second, then read to the end; the figure is the CPU time the program used, user and
system, against the same session read at once. A program that waits as it should
spends almost nothing more; one that retries at once spends the whole second.
Figures are printed, never judged.
"""
import fcntl
import os
import shlex
import subprocess
import sys
import time

SESSION = b"s 0 100 1\n" + b"p 0\n" * 400 + b"x\n"  # about 120 KB of output: twice a pipe
HELD = 1.0  # seconds nobody reads


def measure(command, held):
    read_end, write_end = os.pipe()
    fcntl.fcntl(write_end, fcntl.F_SETFL, fcntl.fcntl(write_end, fcntl.F_GETFL) | os.O_NONBLOCK)
    started = time.monotonic()
    proc = subprocess.Popen(shlex.split(command), stdin=subprocess.PIPE, stdout=write_end,
                            stderr=subprocess.DEVNULL)
    os.close(write_end)
    proc.stdin.write(SESSION)
    proc.stdin.close()
    time.sleep(held)
    received = 0
    while chunk := os.read(read_end, 65536):
        received += len(chunk)
    os.close(read_end)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    return time.monotonic() - started, usage.ru_utime + usage.ru_stime, received, proc.returncode


def main(commands):
    if not commands:
        print(__doc__)
        return 2
    for command in commands:
        _, cpu_read, _, _ = measure(command, 0)
        wall, cpu, received, status = measure(command, HELD)
        print(f"{command}: {received} bytes, status {status}; CPU {cpu:.3f} s in {wall:.2f} s "
              f"with the pipe full for {HELD:.0f} s, {cpu - cpu_read:+.3f} s against "
              f"{cpu_read:.3f} s read at once")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
