#!/usr/bin/env python3
"""Types a transcript's input into a program and compares its output byte for byte.

usage: run_transcript.py PROGRAM INPUT EXPECTED [--valgrind] [--trace [json]] [--run-with WORDS]
       run_transcript.py PROGRAM INPUT EXPECTED [--trace [json]] --update

With --valgrind the program runs under valgrind's memcheck, which must report no
error and that all heap blocks were freed. --run-with starts it under another
program, such as the emulator of a cross build (WORDS split at blanks). With --trace
the program runs with --trace (--trace=json with --trace json) and both its streams go
into one pipe, so that EXPECTED shows the trace where it stands in the dialogue.
A transcript in a folder traces/ runs as with --trace, one in json_traces/ as with
--trace json, unless --trace says otherwise. With --update EXPECTED is rewritten with what the program wrote, and the difference
is printed: for a change that means to change the dialogue, read before committing.
It refuses to run in CI (CI set), where an expected output is never made, only met.
"""
import os
import argparse
import difflib
import subprocess
import tempfile
import sys

# The trace a transcript's folder asks for.
TRACE_OF_FOLDER = {"traces": "text", "json_traces": "json"}


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("input_path")
    parser.add_argument("expected_path")
    parser.add_argument("--valgrind", action="store_true")
    parser.add_argument("--trace", nargs="?", const="text", choices=["text", "json"])
    parser.add_argument("--run-with", default="")
    parser.add_argument("--update", action="store_true")
    args = parser.parse_args(argv[1:])
    if args.trace is None:
        args.trace = TRACE_OF_FOLDER.get(os.path.basename(os.path.dirname(os.path.abspath(args.input_path))))
    if args.update and os.environ.get("CI"):
        print("run_transcript.py: --update rewrites expected outputs; it does not run in CI")
        return 2
    program, input_path, expected_path = args.program, args.input_path, args.expected_path
    under_valgrind = args.valgrind
    wrapper = args.run_with.split()
    report = tempfile.NamedTemporaryFile(suffix=".valgrind")
    if under_valgrind:  # its report goes to a file, apart from both of the program's streams
        wrapper += ["valgrind", "--leak-check=full", "--show-leak-kinds=all",
                    "--errors-for-leak-kinds=all", "--error-exitcode=99", f"--log-file={report.name}"]
    with open(input_path, "rb") as f:
        typed = f.read()
    if args.update and not os.path.exists(expected_path):
        expected = b""  # a new transcript: its expected output is made here
    else:
        with open(expected_path, "rb") as f:
            expected = f.read()
    if args.trace:
        option = "--trace" if args.trace == "text" else "--trace=json"
        run = subprocess.run(wrapper + [program, option], input=typed, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, timeout=600)
        run.stderr = b""
    else:
        run = subprocess.run(wrapper + [program], input=typed, capture_output=True, timeout=600)
    failures = []
    if run.returncode != 0:
        failures.append(f"exit status {run.returncode}")
    if run.stdout != expected:
        diff = "".join(difflib.unified_diff(
            expected.decode("latin-1").splitlines(keepends=True),
            run.stdout.decode("latin-1").splitlines(keepends=True),
            expected_path, "actual"))
        if args.update and run.returncode == 0:
            with open(expected_path, "wb") as f:
                f.write(run.stdout)
            print(f"rewritten: {expected_path}\n{diff}", end="")
            return 0
        failures.append("output differs:\n" + diff[:20000])
    valgrind_report = report.read().decode("latin-1")
    if under_valgrind and "All heap blocks were freed" not in valgrind_report:
        failures.append("valgrind did not report all heap blocks freed")
    if failures:
        sys.stderr.write(run.stderr.decode("latin-1")[-5000:] + valgrind_report[-5000:])
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
