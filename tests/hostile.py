#!/usr/bin/env python3
"""Hostile input: whatever arrives, a program must end normally with its farewell.

usage: hostile.py skelvar|brannoch PROGRAM [--no-memory-bound]

Each check runs the real program and prints what it measured. --no-memory-bound
skips the resident-memory limits (for sanitizer builds, whose shadow memory counts).
"""
import os
import random
import resource
import subprocess
import sys
import tempfile

FAREWELL = b"That is it !\n"
PEAK_LIMIT_KB = 8 * 1024  # a few MB: the programs never hold a whole word or number
TIME = "/usr/bin/time"

# Sessions that make every kind of read, cut short at every byte below.
EVERY_READ = {
    "skelvar": b"s 0 5 1\nt 93 0\nd 2 0\nc 0 1\nw 0 1 2\np 0\nb 0\na\nm\nx\n",
    "brannoch": b"a 12 Anne 2\na\n-3\nBob\n4\np\ns\nr\ne\nx\n",
}
# Words that reach deep into the dialogue when random input is made of them.
VOCABULARY = {
    "skelvar": [b"s", b"p", b"b", b"c", b"t", b"d", b"w", b"a", b"m", b"0", b"1", b"5", b"7",
                b"100", b"-1", b"0x", b"x9", b"\n", b" "],
    "brannoch": [b"a", b"e", b"r", b"p", b"s", b"m", b"1", b"-7", b"0x1F", b"Anne", b"Bob",
                 b"2", b"\n", b" ", b"n" * 150],
}


class Failure(Exception):
    pass


def run(program, data, timeout=60):
    """Runs program on data; answers (status, stdout, stderr, peak resident KB)."""
    with tempfile.TemporaryDirectory() as tmp:
        stdin_path = os.path.join(tmp, "in")
        with open(stdin_path, "wb") as f:
            f.write(data)
        peak_path = os.path.join(tmp, "peak")
        command = [TIME, "-q", "-f", "%M", "-o", peak_path, program] if os.path.exists(TIME) else [program]
        with open(stdin_path, "rb") as stdin:
            done = subprocess.run(command, stdin=stdin, capture_output=True, timeout=timeout)
        peak = int(open(peak_path).read().split()[-1]) if os.path.exists(peak_path) else 0
    return done.returncode, done.stdout, done.stderr, peak


def expect_normal_end(program, data, what):
    status, out, err, peak = run(program, data)
    if status != 0 or not out.endswith(FAREWELL) or err:
        raise Failure(f"{what}: status {status}, output ends {out[-60:]!r}, stderr {err[-300:]!r}")
    return out, peak


def check_random_bytes(name, program):
    rng = random.Random(20261220)
    for i in range(30):
        expect_normal_end(program, bytes(rng.randrange(256) for _ in range(3000)), f"random bytes #{i}")
    for i in range(30):
        words = VOCABULARY[name]
        data = b"".join(rng.choice(words) + rng.choice([b" ", b"\n", b""]) for _ in range(800))
        expect_normal_end(program, data, f"random requests #{i}")
    return "60 random inputs ended normally"


def check_odd_bytes(name, program):
    cases = {
        "NUL bytes": b"\0\0 \0\n" + EVERY_READ[name].replace(b" ", b"\0 ") + b"\0",
        "bytes above 127": b"\x80\xff\xfe\n" + EVERY_READ[name] + b"\xc3\xa9",
        "CR LF line ends": EVERY_READ[name].replace(b"\n", b"\r\n"),
        "no final line break": EVERY_READ[name].rstrip(b"\nx"),
    }
    for what, data in cases.items():
        expect_normal_end(program, data, what)
    return ", ".join(cases) + ": normal end"


def check_end_at_every_read(name, program):
    session = EVERY_READ[name]
    for cut in range(len(session) + 1):
        out, _ = expect_normal_end(program, session[:cut], f"input cut after {cut} bytes")
        if cut < len(session) - 2 and not out.endswith(b"\n" + FAREWELL):
            raise Failure(f"cut after {cut} bytes: no line break before the farewell")
    return f"input cut at each of {len(session) + 1} places: normal end"


def check_huge_tokens(name, program, bound):
    ten_mb = 10 * 1024 * 1024
    found = []
    if name == "brannoch":
        cases = [(b"a 1 " + b"n" * ten_mb + b" 2\ne\nx\n",
                  b"\nName longer than 199 characters: request abandoned"),
                 (b"a " + b"9" * ten_mb + b" Anne 1\np\nx\n", b"\nNumber is -1\n")]
    else:
        cases = [(b"b " + b"9" * ten_mb + b"\nx\n", b"\nOut of range stack number ==> -1"),
                 (b"s 0 " + b"1" + b"0" * ten_mb + b" 1\np 0\nx\n", b"\n Stack is as follows \n\n")]
    for data, wanted in cases:
        out, peak = expect_normal_end(program, data, "10 MB token")
        if wanted not in out:
            raise Failure(f"10 MB token: {wanted!r} not in output")
        if bound and peak > PEAK_LIMIT_KB:
            raise Failure(f"10 MB token: peak resident size {peak} KB over {PEAK_LIMIT_KB} KB")
        found.append(peak)
    return "10 MB word and number: peak resident size " + " and ".join(f"{p} KB" for p in found)


def check_many_letters(name, program):
    count = 100_000
    out, _ = expect_normal_end(program, b"q" * count + b"\n", "100,000 letters")
    tail = bytearray()
    for n in range(count - 1, count + 1):
        shown = (n + 32768) % 65536 - 32768
        tail += b"\n m for menu \n\n\nNext request [%d] ==> " % shown
    if not out.endswith(bytes(tail) + b"\n" + FAREWELL):
        raise Failure(f"100,000 letters: output ends {out[-120:]!r}")
    if out.count(b" m for menu ") != count:
        raise Failure("100,000 letters: not one hint for each")
    return f"100,000 letters: {count} hints, last prompt [{(count + 32768) % 65536 - 32768}]"


def check_output_full(name, program):
    with open("/dev/full", "wb") as full:
        proc = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=full, stderr=subprocess.PIPE)
        try:
            status = proc.wait(timeout=10)  # the input stays open: it must not wait for it
        except subprocess.TimeoutExpired:
            proc.kill()
            raise Failure("/dev/full: still running after 10 s")
        err = proc.stderr.read()
        proc.stdin.close()
    if status != 1 or err != name.encode() + b": cannot write to standard output: stopping\n":
        raise Failure(f"/dev/full: status {status}, stderr {err!r}")
    closed = subprocess.run(["bash", "-c", f'exec "{program}" >&- </dev/null'],
                            capture_output=True, timeout=10)
    if closed.returncode != 1 or not closed.stderr.strip():
        raise Failure(f"closed output: status {closed.returncode}, stderr {closed.stderr!r}")
    return "/dev/full and closed output: one line on standard error, status 1"


def check_options_to_full(name, program):
    """What an option writes is written as carefully as the dialogue."""
    wanted = name.encode() + b": cannot write to standard output: stopping\n"
    with open("/dev/full", "wb") as full:
        for option in ("--help", "--version"):
            done = subprocess.run([program, option], stdout=full, stderr=subprocess.PIPE, timeout=10)
            if done.returncode != 1 or done.stderr != wanted:
                raise Failure(f"{option} >/dev/full: status {done.returncode}, stderr {done.stderr!r}")
    return "--help and --version to /dev/full: the message, status 1"


def check_error_stream(name, program):
    """With the trace on, standard error matters as standard output does: full or closed, status 1."""
    session = EVERY_READ[name]
    for what, redirect in {"/dev/full": "2>/dev/full", "closed": "2>&-"}.items():
        traced = subprocess.run(["bash", "-c", f'exec "{program}" --trace {redirect}'], input=session,
                                stdout=subprocess.DEVNULL, timeout=10)
        if traced.returncode != 1:
            raise Failure(f"standard error {what} with --trace: status {traced.returncode}")
        plain = subprocess.run(["bash", "-c", f'exec "{program}" {redirect}'], input=session,
                               capture_output=True, timeout=10)
        if plain.returncode != 0 or not plain.stdout.endswith(FAREWELL):
            raise Failure(f"standard error {what} without a trace: status {plain.returncode}")
    return "standard error full or closed: status 1 with --trace, a normal end without"


def check_unreadable_input(name, program):
    """A read that fails ends the dialogue as the end of input does, but with status 1."""
    cases = {"a directory": ("</", b"Is a directory"), "a closed input": ("<&-", b"Bad file descriptor")}
    for what, (redirect, reason) in cases.items():
        done = subprocess.run(["bash", "-c", f'exec "{program}" {redirect}'], capture_output=True, timeout=10)
        wanted_err = name.encode() + b": cannot read standard input: " + reason + b"\n"
        if done.returncode != 1 or done.stderr != wanted_err or not done.stdout.endswith(b"==> \n" + FAREWELL):
            raise Failure(f"{what}: status {done.returncode}, stderr {done.stderr!r}, "
                          f"output ends {done.stdout[-40:]!r}")
    return "a directory and a closed input: farewell, the reason on standard error, status 1"


def check_file_size_limit(name, program):
    """A file-size limit is met like a full disk: the output up to it kept, a message, status 1."""
    session = b"m\n" * 2000
    normal, _ = expect_normal_end(program, session, "the session without a limit")
    limit = 100 * 1024
    with tempfile.TemporaryDirectory() as tmp:
        out_path = os.path.join(tmp, "out")
        with open(out_path, "wb") as out:
            done = subprocess.run([program], input=session, stdout=out, stderr=subprocess.PIPE, timeout=30,
                                  preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit)))
        with open(out_path, "rb") as f:
            written = f.read()
    wanted_err = name.encode() + b": cannot write to standard output: stopping\n"
    if done.returncode != 1 or done.stderr != wanted_err:
        raise Failure(f"file-size limit: status {done.returncode}, stderr {done.stderr!r}")
    if written != normal[:limit]:
        raise Failure(f"file-size limit: {len(written)} bytes kept of {limit}, or not the dialogue's")
    return f"file-size limit of {limit} bytes: {len(written)} bytes of the dialogue kept, the message, status 1"


def check_reader_gone(name, program):
    script = f'set -o pipefail; yes m | "{program}" | head -c 100 >/dev/null; echo "${{PIPESTATUS[1]}}"'
    done = subprocess.run(["bash", "-c", script], capture_output=True, timeout=30)
    status = done.stdout.decode().split()[-1]
    if status != "1":
        raise Failure(f"reader gone: status {status}, stderr {done.stderr!r}")
    return "reader gone after 100 bytes: ended with status 1"


def main(argv):
    name, program = argv[1], argv[2]
    bound = "--no-memory-bound" not in argv
    checks = [check_random_bytes, check_odd_bytes, check_end_at_every_read, check_many_letters,
              check_output_full, check_file_size_limit, check_reader_gone, check_unreadable_input,
              check_error_stream, check_options_to_full]
    failed = 0
    for check in checks:
        try:
            print(f"{name}: {check(name, program)}")
        except Failure as failure:
            print(f"FAILED {check.__name__}: {failure}")
            failed += 1
    try:
        print(f"{name}: {check_huge_tokens(name, program, bound)}")
    except Failure as failure:
        print(f"FAILED check_huge_tokens: {failure}")
        failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
