#!/usr/bin/env python3
"""Standard output and standard error pipes left in non-blocking mode, read slowly:
nothing may be lost and nothing may be glued together.

usage: slow_reader.py PROGRAM

Another program on the same pipe can leave it non-blocking; the program must then
wait until the pipe takes more, as it waits for input, and go on. Four cases:
standard output alone; the trace on standard error alone; both streams in one pipe,
which must carry exactly what a blocking pipe carries; and the last message of a run
on a standard error that is full when the program starts.
"""
import fcntl
import os
import subprocess
import sys
import tempfile
import time

SESSION = b"s 0 100 1\n" + b"m\np 0\n" * 2000 + b"x\n"
TRACED_SESSIONS = {
    "skelvar": b"s 0 100 1\n" + b"p 0\n" * 50 + b"x\n",
    "brannoch": b"a 1 Anne 1\n" * 100 + b"s\n" * 50 + b"x\n",
}
BLOCK = 4096  # read at a time, once a millisecond


def slow_pipe():
    read_end, write_end = os.pipe()
    flags = fcntl.fcntl(write_end, fcntl.F_GETFL)
    fcntl.fcntl(write_end, fcntl.F_SETFL, flags | os.O_NONBLOCK)
    return read_end, write_end


def read_slowly(read_end):
    received = bytearray()
    while True:
        chunk = os.read(read_end, BLOCK)
        if not chunk:
            break
        received += chunk
        time.sleep(0.001)
    os.close(read_end)
    return bytes(received)


def run_slowly(command, session, stdout, stderr):
    """Runs command with the given streams; answers its status and what the slow pipe got."""
    read_end, write_end = slow_pipe()
    proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=write_end if stdout is None else stdout,
                            stderr=write_end if stderr is None else stderr)
    os.close(write_end)
    proc.stdin.write(session)
    proc.stdin.close()
    received = read_slowly(read_end)
    return proc.wait(timeout=60), received


def report(what, received, expected, status, extra_ok=True):
    print(f"{what}: received {len(received)} of {len(expected)} bytes; status {status}")
    return status == 0 and received == expected and extra_ok


def check_message_on_full_error(program):
    """A run that ends on a failure says why even when standard error is full at first."""
    read_end, write_end = slow_pipe()
    filler = 0
    try:
        while True:
            filler += os.write(write_end, b"." * BLOCK)
    except BlockingIOError:
        pass
    directory = os.open(os.path.dirname(os.path.abspath(program)), os.O_RDONLY)
    proc = subprocess.Popen([program], stdin=directory, stdout=subprocess.DEVNULL, stderr=write_end)
    os.close(directory)
    os.close(write_end)
    time.sleep(0.3)  # the program has met its failure and waits for room
    received = read_slowly(read_end)
    status = proc.wait(timeout=60)
    name = os.path.basename(program).removesuffix(".exe").encode()
    wanted = name + b": cannot read standard input: Is a directory\n"
    message = received[filler:]
    print(f"the message on a full standard error: {message!r} after {filler} bytes; status {status}")
    return status == 1 and message == wanted


def main(program):
    good = True
    TRACED_SESSION = TRACED_SESSIONS["brannoch" if "brannoch" in os.path.basename(program) else "skelvar"]
    # Standard output alone, the trace off.
    expected = subprocess.run([program], input=SESSION, capture_output=True, timeout=60).stdout
    with tempfile.TemporaryFile() as errors:
        status, received = run_slowly([program], SESSION, None, errors)
        errors.seek(0)
        good &= report("standard output", received, expected, status, errors.read() == b"")

    # The trace on a slow standard error, standard output to a file.
    normal = subprocess.run([program, "--trace"], input=TRACED_SESSION, capture_output=True, timeout=60)
    with tempfile.TemporaryFile() as out:
        status, received = run_slowly([program, "--trace"], TRACED_SESSION, out, None)
        out.seek(0)
        good &= report("the trace on standard error", received, normal.stderr, status, out.read() == normal.stdout)

    # Both streams into one slow pipe: exactly what one blocking pipe gets.
    merged = subprocess.run([program, "--trace"], input=TRACED_SESSION, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, timeout=60).stdout
    read_end, write_end = slow_pipe()
    proc = subprocess.Popen([program, "--trace"], stdin=subprocess.PIPE, stdout=write_end, stderr=write_end)
    os.close(write_end)
    proc.stdin.write(TRACED_SESSION)
    proc.stdin.close()
    received = read_slowly(read_end)
    good &= report("both streams in one pipe", received, merged, proc.wait(timeout=60))
    good &= check_message_on_full_error(program)
    if not good:
        print("FAILED")
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
