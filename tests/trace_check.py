#!/usr/bin/env python3
"""Generated sessions with --trace and --trace=json: the trace must leave the dialogue
alone, add up to the statistics, tell what the utilities return, stay readable at any
size and keep its order beside the dialogue.

usage: trace_check.py skelvar|brannoch PROGRAM

For each generated session (one request a line, with its answers; some fill stacks
with 100 elements):
- standard output with any trace is byte for byte the output without it, and
  --trace=both is the JSON trace's lines and the text trace's, interleaved;
- every line of the text trace starts with "| " and is at most 120 characters long;
- every line of the JSON trace is one JSON object with "event" and "depth"; calls and
  returns nest; each request's "pushes" and "pops" count the push and pop events since
  the previous request; in skelvar their running sums are what each a shows (modulo
  65536), and the outermost Get_Size_R and Q_Member_R return what the dialogue says;
- with both streams into one pipe, the trace lines of a request stand between that
  request's prompt and the next one, and no trace line is glued to a dialogue line.
"""
import json
import os
import random
import re
import subprocess
import sys

SESSIONS = 40
# Two 100-element stacks and every utility on them: the widest lines and the deepest calls.
BIGGEST = {"skelvar": ["s 0 100 1", "s 1 100 2", "w 0 1 2", "b 0", "t 7 0", "d 7 1", "c 0 3", "p 3", "a", "x"]}
LONGEST_LINE = 120
PROMPT = re.compile(rb"\n\nNext request \[-?\d+\] ==> ")
STATS = re.compile(rb"\nPushes ==> (-?\d+)\nPops ==> (-?\d+)\nPushes minus pops ==> (-?\d+)")
SIZE = re.compile(rb"\nSize of stack number \d+ is (-?\d+)")
MEMBER = re.compile(rb"\n-?\d+ is (not )?a member of \n")
REQUEST_LINE = re.compile(rb"^\| (\S+): \d+ pushe?s?, \d+ pops?")
HEADER_LINE = re.compile(rb"^\| request (\d+): (\S+)")
TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "TRACE.md")
# The code's own events, the JSON trace's alone.
CODE_EVENTS = {"enter", "leave", "line", "condition", "local", "new", "set", "delete", "output"}


class Failure(Exception):
    pass


def skelvar_session(rng, big):
    s = lambda: rng.randrange(6)
    e = lambda: rng.choice([rng.randrange(1, 100), rng.randrange(-3, 3)])
    count = lambda: 100 if big and rng.random() < 0.5 else rng.randrange(0, 12)
    lines = []
    for _ in range(rng.randrange(5, 12 if big else 30)):
        kind = rng.choice("sspbctdwwamq")
        lines.append({
            "s": lambda: f"s {s()} {count()} {rng.randrange(-99, 99)}",
            "p": lambda: f"p {s()}", "b": lambda: f"b {s()}", "c": lambda: f"c {s()} {s()}",
            "t": lambda: f"t {e()} {s()}", "d": lambda: f"d {e()} {s()}",
            "w": lambda: f"w {s()} {s()} {s()}", "a": lambda: "a", "m": lambda: "m", "q": lambda: "q",
        }[kind]())
    return lines + ["a", "x"]


def brannoch_session(rng, big):
    names = ["Anne", "Bob", "Cy", "Dee", "N" * 150]
    lines = []
    for _ in range(rng.randrange(5, 60 if big else 30)):
        kind = rng.choice("aaarspemq")
        mode = rng.choice(["1", "2", "3", "4", "x"])  # x abandons the record
        lines.append(f"a {rng.randrange(-50, 50)} {rng.choice(names)} {mode}" if kind == "a" else kind)
    return lines + ["x"]


def run(program, lines, *options, merged=False):
    stderr = subprocess.STDOUT if merged else subprocess.PIPE
    done = subprocess.run([program, *options], input=("\n".join(lines) + "\n").encode(),
                          stdout=subprocess.PIPE, stderr=stderr, timeout=120)
    if done.returncode != 0:
        raise Failure(f"exit status {done.returncode} with {options}")
    return done.stdout, done.stderr


def check_text(trace):
    lines = trace.split(b"\n")
    if lines[-1] != b"":
        raise Failure("the text trace does not end with a line break")
    for line in lines[:-1]:
        if not line.startswith(b"| "):
            raise Failure(f"text trace line without '| ': {line[:80]!r}")
        if len(line) > LONGEST_LINE:
            raise Failure(f"text trace line of {len(line)} characters: {line[:80]!r}...")
    return max(len(line) for line in lines)


def parse_json(trace, table):
    events = []
    for line in trace.split(b"\n")[:-1]:
        event = json.loads(line.decode("utf-8"))
        if not isinstance(event, dict) or event.get("event") not in table or not isinstance(event.get("depth"), int):
            raise Failure(f"JSON line without a known event and a depth: {line[:100]!r}")
        always, sometimes = table[event["event"]]
        fields = set(event) - {"event", "depth"}
        if not always <= fields or not fields <= always | sometimes:
            raise Failure(f"{event['event']} has {sorted(fields)}; the table says {sorted(always)} "
                          f"and perhaps {sorted(sometimes)}")
        events.append(event)
    return events


def event_table():
    """The events and their fields as docs/TRACE.md's table lists them: {event: (always, sometimes)}."""
    with open(TABLE, encoding="utf-8") as f:
        rows = [line for line in f if line.startswith("| `")]
    table = {}
    for row in rows:
        cells = [cell.strip() for cell in row.strip().strip("|").split("|")]
        names = lambda cell: set(re.findall(r"`([a-z_]+)`", cell))
        table[re.match(r"`([a-z_]+)`", cells[0]).group(1)] = (names(cells[1]), names(cells[2]))
    return table


def entry(name, event):
    return event["element"] if name == "skelvar" else {"key": event["key"], "record": event["record"]}


def answers_typed(line):
    """What a request's line offers as answers, after its letter: numbers as values, words as text."""
    offered = []
    for token in line.split()[1:]:
        try:
            offered.append((int(token, 0) + 32768) % 65536 - 32768)
        except ValueError:
            offered.append(token)
    return offered


def check_json(name, lines, out, events):
    """Rebuilds every stack from the events alone and holds the requests, the
    statistics and the outermost answers against them."""
    if events[0]["event"] != "start" or events[0]["schema"] != 2 or events[0]["program"] != name:
        raise Failure(f"the trace does not start with its start event: {events[0]}")
    if events[-1] != {"event": "end", "depth": 0, "status": 0}:
        raise Failure(f"the trace does not end with its end event: {events[-1]}")
    stacks = {}  # name: entries, top first
    typed = [line for line in lines if line.strip() and line.strip()[0] != "x"]
    open_calls, request = [], None
    requests = pushes = pops = total_pushes = total_pops = 0
    sums, sizes, members = [], [], []

    def stack(label):
        if label not in stacks:
            raise Failure(f"an event names the stack {label!r}, which the events never made: {sorted(stacks)}")
        return stacks[label]

    def sized(label, size, event):
        if len(stack(label)) != size:
            raise Failure(f"{event['event']} says {label} holds {size}; rebuilt it holds {len(stack(label))}")

    for event in events[1:-1]:
        kind = event["event"]
        if kind in CODE_EVENTS:
            continue
        if kind == "request_start":
            if request is not None or event["index"] != requests % 65536 - (65536 if requests % 65536 > 32767 else 0):
                raise Failure(f"request_start {event} as request {requests} starts")
            if event["request"] != typed[requests].strip()[0]:
                raise Failure(f"request_start of {event['request']!r}; the input has {typed[requests]!r}")
            request = event
        elif kind == "create":
            stacks[event["stack"]] = []
        elif kind == "release":
            del stacks[event["stack"]]
        elif kind == "slot":
            stacks[event["stack"]] = stacks.pop(event["from"]) if event["from"] in stacks else stack(event["from"])
        elif kind == "call":
            if event["depth"] != len(open_calls) + 1:
                raise Failure(f"call at depth {event['depth']} with {len(open_calls)} calls open")
            open_calls.append(event["function"])
            for shown in event["stacks"]:
                sized(shown["name"], shown["size"], event)
        elif kind == "return":
            if not open_calls or open_calls[-1] != event["function"] or event["depth"] != len(open_calls):
                raise Failure(f"return of {event['function']} at depth {event['depth']}, open: {open_calls[-3:]}")
            open_calls.pop()
            if isinstance(event["result"], dict):
                sized(event["result"]["stack"], event["result"]["size"], event)
            if event["depth"] == 1 and event["function"] == "Get_Size_R":
                sizes.append(event["result"])
            if event["depth"] == 1 and event["function"] == "Q_Member_R":
                members.append(event["result"])
        elif kind in ("push", "pop"):
            if event["depth"] != len(open_calls):
                raise Failure(f"{kind} at depth {event['depth']} with {len(open_calls)} calls open")
            entries = stack(event["stack"])
            if kind == "push":
                entries.insert(0, entry(name, event))
            elif not entries or entries.pop(0) != entry(name, event):
                raise Failure(f"pop of {entry(name, event)} from {event['stack']}, whose top is not that")
            sized(event["stack"], event["size"], event)
            pushes += kind == "push"
            pops += kind == "pop"
        elif kind == "request":
            if request is None or (event["index"], event["request"]) != (request["index"], request["request"]):
                raise Failure(f"request {event} without its request_start {request}")
            if open_calls or (event["pushes"], event["pops"]) != (pushes, pops):
                raise Failure(f"request {event['request']} says {event['pushes']} pushes and {event['pops']} "
                              f"pops; the events since the last one: {pushes} and {pops}")
            read = event["answers"]
            refused = [i for i, answer in enumerate(read) if isinstance(answer, dict)]
            taken = read[:refused[0]] if refused else read
            if refused not in ([], [len(read) - 1]) or taken != answers_typed(typed[requests])[:len(taken)]:
                raise Failure(f"request {typed[requests]!r} read {read}")
            for shown in event["stacks"]:
                sized(shown["name"], shown["size"], event)
                if "entries" in shown and shown["entries"] != stack(shown["name"]):
                    raise Failure(f"the checkpoint of {shown['name']} is {shown['entries'][:5]}; rebuilt, "
                                  f"{stack(shown['name'])[:5]}")
            total_pushes += pushes
            total_pops += pops
            pushes = pops = 0
            requests += 1
            request = None
            if event["request"] == "a":
                sums.append((total_pushes % 65536, total_pops % 65536))
    if requests != len(typed):
        raise Failure(f"{requests} requests in the trace for {len(typed)} typed")
    if name == "skelvar":
        shown = [(int(p) % 65536, int(q) % 65536) for p, q, _ in STATS.findall(out)]
        if sums != shown:
            raise Failure(f"the events add up to {sums[:5]} but a showed {shown[:5]}")
        said_sizes = [int(size) for size in SIZE.findall(out)]
        if sizes != said_sizes:
            raise Failure(f"Get_Size_R returned {sizes[:5]}, the dialogue says {said_sizes[:5]}")
        said_members = [0 if negation else 1 for negation in MEMBER.findall(out)]
        if members != said_members:
            raise Failure(f"Q_Member_R returned {members[:5]}, the dialogue says {said_members[:5]}")
    return len(sums), len(sizes) + len(members)


def check_order(name, lines, merged):
    stretches = PROMPT.split(merged)
    letters = ["m"] + [line.strip()[0] for line in lines]  # the request of each stretch
    if len(stretches) != len(letters):
        raise Failure(f"{len(stretches)} stretches between prompts for {len(letters)} requests")
    for number, (letter, stretch) in enumerate(zip(letters, stretches)):
        trace_lines = [line for line in stretch.split(b"\n") if line.startswith(b"| ")]
        glued = [line for line in stretch.split(b"\n") if b"| " in line and not line.startswith(b"| ")]
        if glued and name == "skelvar":  # a brannoch name could hold "| " itself
            raise Failure(f"request {letter}: a trace line glued to the dialogue: {glued[0][:80]!r}")
        ends = [i for i, line in enumerate(trace_lines) if REQUEST_LINE.match(line)]
        headers = [line for line in trace_lines if HEADER_LINE.match(line)]
        if number == 0 or letter == "x":
            if ends or headers:
                raise Failure(f"request {letter} is announced without being typed")
            continue
        header = HEADER_LINE.match(trace_lines[0]) if trace_lines else None
        if len(headers) != 1 or not header or header.groups() != (str(number - 1).encode(), letter.encode()):
            raise Failure(f"request {letter}: its trace does not start with its header: {trace_lines[:1]}")
        if len(ends) != 1 or REQUEST_LINE.match(trace_lines[ends[0]]).group(1) != letter.encode():
            raise Failure(f"request {letter}: request lines {[trace_lines[i] for i in ends]}")
        after = trace_lines[ends[0] + 1:]
        if any(not line.startswith(b"|   ") for line in after):
            raise Failure(f"request {letter}: trace lines after its summary: {after[:2]}")
        if name == "brannoch":
            for line in trace_lines[1:ends[0]]:
                kind = line[2:].split(b" ")[0].rstrip(b":")
                allowed = {b"Make_KAPRec": "a", b"Free_RecMemory": "r", b"Free_String": "ar",
                           b"Push": "as", b"Pop": "rs", b"Create_Stack": "s", b"Free_Stack": "s"}.get(kind, "")
                if letter not in allowed:
                    raise Failure(f"request {letter}: trace line {line!r} out of place")


def main(name, program):
    rng = random.Random(20261220)
    make = skelvar_session if name == "skelvar" else brannoch_session
    statistics = answers = widest = 0
    sessions = [make(rng, big=number % 4 == 3) for number in range(SESSIONS)]
    sessions += [BIGGEST[name]] if name in BIGGEST else []
    table = event_table()
    for number, lines in enumerate(sessions):
        try:
            plain, _ = run(program, lines)
            traced, text = run(program, lines, "--trace")
            as_json, json_trace = run(program, lines, "--trace=json")
            as_both, both_trace = run(program, lines, "--trace=both")
            if traced != plain or as_json != plain or as_both != plain:
                raise Failure("standard output differs with a trace")
            both = both_trace.split(b"\n")[:-1]
            stack_events = b"".join(line + b"\n" for line in json_trace.split(b"\n")[:-1]
                                    if json.loads(line)["event"] not in CODE_EVENTS)
            if (b"".join(line + b"\n" for line in both if line.startswith(b"{")) != stack_events
                    or b"".join(line + b"\n" for line in both if not line.startswith(b"{")) != text):
                raise Failure("--trace=both is not the JSON trace's stack events and the text trace's lines, "
                              "interleaved")
            if not text or not json_trace:
                raise Failure("no trace")
            widest = max(widest, check_text(text))
            counted, told = check_json(name, lines, plain, parse_json(json_trace, table))
            statistics += counted
            answers += told
            merged, _ = run(program, lines, "--trace", merged=True)
            check_order(name, lines, merged)
        except (Failure, ValueError) as failure:
            print(f"session {number} FAILED: {failure}\n  input: {lines!r}")
            return 1
    print(f"{len(sessions)} sessions: output unchanged by either trace, trace in order, widest text line {widest}"
          + (f", {statistics} statistics matched by the JSON events, {answers} outermost answers as the dialogue"
             if name == "skelvar" else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
