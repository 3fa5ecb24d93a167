#!/usr/bin/env python3
"""The web build stops cleanly when its heap cannot grow, as the native programs do.

usage: web_out_of_memory.py NODE BRANNOCH_JS

brannoch appends records until its heap, kept from growing by no_heap_growth.js, is
full: it must write "brannoch: out of memory: stopping", exit with status 1, and
have written exactly the dialogue of a run without the limit, up to where it stopped.
"""
import os
import subprocess
import sys

PRELOAD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "web", "no_heap_growth.js")
SESSION = b"a 1 Ann 1\n" * 600000 + b"x\n"  # far more records than 16 MB holds


def main(node, program):
    limited = subprocess.run([node, "-r", PRELOAD, program], input=SESSION, capture_output=True, timeout=600)
    free = subprocess.run([node, program], input=SESSION, capture_output=True, timeout=600)
    failures = []
    if limited.returncode != 1 or limited.stderr != b"brannoch: out of memory: stopping\n":
        failures.append(f"status {limited.returncode}, standard error {limited.stderr[-200:]!r}")
    if free.returncode != 0:
        failures.append(f"without the limit: status {free.returncode}")
    if not (0 < len(limited.stdout) < len(free.stdout) and free.stdout.startswith(limited.stdout)):
        failures.append(f"the dialogue ({len(limited.stdout)} bytes) is not the start of the whole one "
                        f"({len(free.stdout)} bytes)")
    if failures:
        print("\n".join(failures))
        return 1
    print(f"out of memory after {limited.stdout.count(b'Next request')} prompts: the message, status 1, "
          f"the dialogue so far byte for byte")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
