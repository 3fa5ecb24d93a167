#!/usr/bin/env python3
"""Generated sessions with --trace: the trace must leave the dialogue alone, add up
to the statistics, and keep its order beside the dialogue.

usage: trace_check.py skelvar|brannoch PROGRAM

For each generated session (one request a line, with its answers):
- standard output with --trace is byte for byte the output without it;
- in skelvar, the Push and Pop lines of the trace up to each request a add up to the
  statistics that it shows (modulo 65536);
- with both streams into one pipe, the trace lines of a request stand between that
  request's prompt and the next one: in skelvar the line that ends a request names
  its letter and is the last of its stretch; in brannoch a stored record is made only
  by a, released only by r (or at the end), and Push and Pop come only from a, r, s.
"""
import random
import re
import subprocess
import sys

SESSIONS = 40
PROMPT = re.compile(rb"\n\nNext request \[-?\d+\] ==> ")
STATS = re.compile(rb"\nPushes ==> (-?\d+)\nPops ==> (-?\d+)\nPushes minus pops ==> (-?\d+)")
TRACE_LINE = re.compile(rb"^\| ( *)(.*)$")


class Failure(Exception):
    pass


def skelvar_session(rng):
    s = lambda: rng.randrange(6)
    e = lambda: rng.choice([rng.randrange(1, 100), rng.randrange(-3, 3)])
    lines = []
    for _ in range(rng.randrange(5, 30)):
        kind = rng.choice("sspbctdwwamq")
        lines.append({
            "s": lambda: f"s {s()} {rng.randrange(0, 12)} {rng.randrange(-99, 99)}",
            "p": lambda: f"p {s()}", "b": lambda: f"b {s()}", "c": lambda: f"c {s()} {s()}",
            "t": lambda: f"t {e()} {s()}", "d": lambda: f"d {e()} {s()}",
            "w": lambda: f"w {s()} {s()} {s()}", "a": lambda: "a", "m": lambda: "m", "q": lambda: "q",
        }[kind]())
    return lines + ["a", "x"]


def brannoch_session(rng):
    names = ["Anne", "Bob", "Cy", "Dee"]
    lines = []
    for _ in range(rng.randrange(5, 30)):
        kind = rng.choice("aaarspem")
        mode = rng.choice(["1", "2", "3", "4", "x"])  # x abandons the record
        lines.append(f"a {rng.randrange(-50, 50)} {rng.choice(names)} {mode}" if kind == "a" else kind)
    return lines + ["x"]


def run(program, lines, *options, merged=False):
    stderr = subprocess.STDOUT if merged else subprocess.PIPE
    done = subprocess.run([program, *options], input=("\n".join(lines) + "\n").encode(),
                          stdout=subprocess.PIPE, stderr=stderr, timeout=60)
    if done.returncode != 0:
        raise Failure(f"exit status {done.returncode}")
    return done.stdout, done.stderr


def trace_texts(chunk):
    """The texts of the trace lines in chunk, after "| " and the indentation."""
    texts = []
    for line in chunk.split(b"\n"):
        found = TRACE_LINE.match(line)
        if found:
            texts.append(found.group(2))
    return texts


def check_sums(out, trace):
    """Push and Pop lines before each a's own line add up to what that a showed."""
    shown = [(int(p) % 65536, int(q) % 65536) for p, q, _ in STATS.findall(out)]
    pushes = pops = 0
    sums = []
    for text in trace_texts(trace):
        if text.startswith(b"Push "):
            pushes += 1
        elif text.startswith(b"Pop "):
            pops += 1
        elif text.startswith(b"a: "):
            sums.append((pushes % 65536, pops % 65536))
    if sums != shown:
        raise Failure(f"trace sums {sums[:5]} but a showed {shown[:5]}")
    return len(shown)


def check_order(name, lines, merged):
    stretches = PROMPT.split(merged)
    letters = ["m"] + [line.strip()[0] for line in lines]  # the request of each stretch
    if len(stretches) != len(letters):
        raise Failure(f"{len(stretches)} stretches between prompts for {len(letters)} requests")
    for letter, stretch in zip(letters, stretches):
        texts = trace_texts(stretch)
        if name == "skelvar":
            ends = [t for t in texts if re.match(rb"^[a-z]: \d+ push", t)]
            if letter in "spbctdwam":
                if len(ends) != 1 or texts[-1] != ends[0] or not ends[0].startswith(letter.encode()):
                    raise Failure(f"request {letter}: trace lines {texts[-3:]} out of place")
            elif letter != "x" and texts:
                raise Failure(f"request {letter} has trace lines {texts[:3]}")
        else:
            for text in texts:
                kind = text.split(b" ")[0]
                allowed = {b"Make_KAPRec": "a", b"Free_RecMemory": "rx", b"Free_String": "arx",
                           b"Push": "asx", b"Pop": "rsx"}.get(kind, "")
                if letter not in allowed:
                    raise Failure(f"request {letter}: trace line {text!r} out of place")


def main(name, program):
    rng = random.Random(20261220)
    make = skelvar_session if name == "skelvar" else brannoch_session
    statistics = 0
    for number in range(SESSIONS):
        lines = make(rng)
        try:
            plain, _ = run(program, lines)
            traced, trace = run(program, lines, "--trace")
            if traced != plain:
                raise Failure("standard output differs with --trace")
            if not trace:
                raise Failure("no trace")
            if name == "skelvar":
                statistics += check_sums(traced, trace)
            merged, _ = run(program, lines, "--trace", merged=True)
            check_order(name, lines, merged)
        except Failure as failure:
            print(f"session {number} FAILED: {failure}\n  input: {lines!r}")
            return 1
    print(f"{SESSIONS} sessions: output unchanged by --trace, trace in order"
          + (f", {statistics} statistics matched by the trace's Push and Pop lines" if statistics else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
