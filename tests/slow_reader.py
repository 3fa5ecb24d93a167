#!/usr/bin/env python3
"""Standard output a pipe left in non-blocking mode, read slowly: nothing may be lost.

usage: slow_reader.py PROGRAM

Another program on the same pipe can leave it non-blocking; the program must then
wait until the pipe takes more, as it waits for input, and go on.
"""
import fcntl
import os
import subprocess
import sys
import time

SESSION = b"s 0 100 1\n" + b"m\np 0\n" * 2000 + b"x\n"
BLOCK = 4096  # read at a time, once a millisecond


def main(program):
    expected = subprocess.run([program], input=SESSION, capture_output=True, timeout=60).stdout
    read_end, write_end = os.pipe()
    flags = fcntl.fcntl(write_end, fcntl.F_GETFL)
    fcntl.fcntl(write_end, fcntl.F_SETFL, flags | os.O_NONBLOCK)
    proc = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=write_end, stderr=subprocess.PIPE)
    os.close(write_end)
    proc.stdin.write(SESSION)
    proc.stdin.close()
    received = bytearray()
    while True:
        chunk = os.read(read_end, BLOCK)
        if not chunk:
            break
        received += chunk
        time.sleep(0.001)
    os.close(read_end)
    status = proc.wait(timeout=60)
    errors = proc.stderr.read()
    print(f"received {len(received)} of {len(expected)} bytes; status {status}")
    if status != 0 or errors or bytes(received) != expected:
        print(f"FAILED: standard error {errors!r}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
