#!/usr/bin/env python3
"""A traced run that the world fails stays readable to its end (and brannoch's names
reach the trace byte for byte): standard output on a
full device (/dev/full) or closed, standard input that cannot be read (a directory).

usage: trace_failures.py skelvar|brannoch PROGRAM

In each trace form the run ends with status 1 and its message told once: with
--trace=json every line of standard error is a JSON object, the stop event (the
message) comes once, just before the end event; --trace=both is the same for its
JSON lines, its other lines being text trace lines; --trace=compact's records read
back whole, with the stop just before the end; with --trace the message is a plain
line, the last, after every trace line.
"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import compact_trace  # noqa: E402

SESSION = {"skelvar": b"s 0 3 1\nw 0 0 1\np 0\nx\n", "brannoch": b"a 1 Anne 1\ns\nr\nx\n"}
FORMS = {"--trace": (False, True), "--trace=json": (True, False), "--trace=both": (True, True),
         "--trace=compact": (False, False)}


class Failure(Exception):
    pass


def run(program, option, stdin, stdout, *more):
    done = subprocess.run([program, option, *more], stdin=stdin, stdout=stdout, stderr=subprocess.PIPE, timeout=60)
    return done.returncode, done.stderr


def check_stop(events, message):
    stops = [event for event in events if event["event"] == "stop"]
    if len(stops) != 1 or stops[0]["message"] != message:
        raise Failure(f"stop events {stops}, not one of {message!r}")
    if events[-2:] != [stops[0], {"event": "end", "depth": 0, "status": 1}]:
        raise Failure(f"the trace ends {events[-2:]}")


def check(name, option, status, errors, message):
    json_lines, text_lines = FORMS[option]
    if status != 1:
        raise Failure(f"exit status {status}")
    if option == "--trace=compact":
        try:
            return check_stop(list(compact_trace.events(errors)), message)
        except (ValueError, IndexError) as failure:
            raise Failure(f"the compact trace does not read back: {failure}")
    if not errors.endswith(b"\n"):
        raise Failure("standard error does not end with a line break")
    lines = errors.split(b"\n")[:-1]
    plain = f"{name}: {message}".encode()
    if json_lines:
        events = []
        for line in lines:
            if text_lines and line.startswith(b"| "):
                continue
            try:
                events.append(json.loads(line.decode("utf-8", "surrogateescape")))
            except ValueError:
                raise Failure(f"a line that is not JSON: {line[:80]!r}")
        check_stop(events, message)
    else:
        if lines[-1] != plain or lines.count(plain) != 1:
            raise Failure(f"the message is not said once, last: {lines[-3:]}")
        strays = [line for line in lines[:-1] if not line.startswith(b"| ")]
        if strays:
            raise Failure(f"a line that is not a trace line: {strays[0][:80]!r}")


def check_names(program):
    """brannoch: a name's every byte reaches the JSON trace (NUL and bytes that are not
    UTF-8 told apart from text), and the text trace shows its control bytes escaped."""
    names = [b"A\x00B", b"\xff\xfe", b"\x1b[2J", "Jos\u00e9".encode()]
    session = b"".join(b"a %d " % number + name + b" 1\n" for number, name in enumerate(names)) + b"x\n"
    done = subprocess.run([program, "--trace=json"], input=session, capture_output=True, timeout=60)
    events = [json.loads(line.decode("utf-8", "surrogateescape")) for line in done.stderr.split(b"\n")[:-1]]
    read = [event["answers"][1].encode("utf-8", "surrogateescape") for event in events if event["event"] == "request"]
    if read != names:
        raise Failure(f"the requests read {read}; the input has {names}")
    text = subprocess.run([program, "--trace"], input=session, capture_output=True, timeout=60).stderr
    if any(byte < 0x20 and byte != 0x0a for byte in text):
        raise Failure(f"the text trace writes a control byte raw: {text[:200]!r}")
    return len(names)


def main(name, program):
    session = SESSION[name]
    checked = 0
    for option in FORMS:
        cases = []
        # Standard output on a full device.
        read, write = os.pipe()
        os.write(write, session)
        os.close(write)
        with open("/dev/full", "wb") as full:
            cases.append(("standard output full", *run(program, option, read, full),
                          "cannot write to standard output: stopping"))
        os.close(read)
        # Standard output closed.
        read, write = os.pipe()
        os.write(write, session)
        os.close(write)
        done = subprocess.run([program, option], stdin=read, stderr=subprocess.PIPE, timeout=60,
                              pass_fds=(), preexec_fn=lambda: os.close(1))
        cases.append(("standard output closed", done.returncode, done.stderr,
                      "cannot write to standard output: stopping"))
        os.close(read)
        # Standard input that cannot be read.
        directory = os.open("/", os.O_RDONLY)
        status, errors = run(program, option, directory, subprocess.DEVNULL)
        os.close(directory)
        cases.append(("standard input unreadable", status, errors, "cannot read standard input: Is a directory"))
        for what, status, errors, message in cases:
            try:
                check(name, option, status, errors, message)
            except Failure as failure:
                print(f"FAILED: {name} {option}, {what}: {failure}")
                return 1
            checked += 1
    # The trace in a file of its own: the message on standard error, the stop in the file.
    trace = f"/tmp/trace-failures-{os.getpid()}.jsonl"
    read, write = os.pipe()
    os.write(write, session)
    os.close(write)
    with open("/dev/full", "wb") as full:
        status, errors = run(program, "--trace=json", read, full, f"--trace-file={trace}")
    os.close(read)
    with open(trace, "rb") as f:
        kept = f.read()
    os.remove(trace)
    said = f"{name}: cannot write to standard output: stopping\n".encode()
    try:
        if errors != said:
            raise Failure(f"standard error holds {errors[:120]!r}")
        check(name, "--trace=json", status, kept, "cannot write to standard output: stopping")
    except Failure as failure:
        print(f"FAILED: {name} --trace-file, standard output full: {failure}")
        return 1
    checked += 1
    shown = 0
    if name == "brannoch":
        try:
            shown = check_names(program)
        except Failure as failure:
            print(f"FAILED: brannoch's names: {failure}")
            return 1
    print(f"{checked} failing runs, each trace whole, its message told once"
          + (f"; {shown} names carried byte for byte" if shown else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
