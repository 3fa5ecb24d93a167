#!/usr/bin/env python3
"""Types a transcript's input into a program and compares its output byte for byte.

usage: run_transcript.py PROGRAM INPUT EXPECTED [--valgrind]

With --valgrind the program runs under valgrind's memcheck, which must report no
error and that all heap blocks were freed.
"""
import difflib
import subprocess
import sys


def main(argv):
    program, input_path, expected_path = argv[1:4]
    under_valgrind = "--valgrind" in argv[4:]
    wrapper = ["valgrind", "--leak-check=full", "--show-leak-kinds=all",
               "--errors-for-leak-kinds=all", "--error-exitcode=99"] if under_valgrind else []
    with open(input_path, "rb") as f:
        typed = f.read()
    with open(expected_path, "rb") as f:
        expected = f.read()
    run = subprocess.run(wrapper + [program], input=typed, capture_output=True, timeout=600)
    failures = []
    if run.returncode != 0:
        failures.append(f"exit status {run.returncode}")
    if run.stdout != expected:
        diff = difflib.unified_diff(
            expected.decode("latin-1").splitlines(keepends=True),
            run.stdout.decode("latin-1").splitlines(keepends=True),
            "expected", "actual")
        failures.append("output differs:\n" + "".join(diff)[:20000])
    if under_valgrind and b"All heap blocks were freed" not in run.stderr:
        failures.append("valgrind did not report all heap blocks freed")
    if failures:
        sys.stderr.write(run.stderr.decode("latin-1")[-5000:])
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
