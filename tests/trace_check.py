#!/usr/bin/env python3
"""Generated sessions with --trace and --trace=json: the trace must leave the dialogue
alone, add up to the statistics, tell what the utilities return, stay readable at any
size and keep its order beside the dialogue.

usage: trace_check.py skelvar|brannoch PROGRAM [--plant]

For each generated session (one request a line, with its answers; some fill stacks
with 100 elements):
- standard output with any trace is byte for byte the output without it, and
  --trace=both is the JSON trace's stack events, the recursive utilities' locals, its
  free store and output events, and the text trace's lines, interleaved;
- every line of the text trace starts with "| " and is at most 120 characters long;
- every line of the JSON trace is one JSON object with "event" and "depth"; calls and
  returns nest; each request's "pushes" and "pops" count the push and pop events since
  the previous request; in skelvar their running sums are what each a shows (modulo
  65536), and the outermost Get_Size_R and Q_Member_R return what the dialogue says;
- with both streams into one pipe, the trace lines of a request stand between that
  request's prompt and the next one, and no trace line is glued to a dialogue line;
- the code's own events: every line event is a statement line of its function in the
  file as written, every condition on an if or a while, every local on a line that
  names it, every push, pop and call on its caller's line; each utility's return is
  what its locals, rebuilt from the events, make it, and its leave the same; the
  linked lists rebuilt from new, set and delete keep the sequence's invariants (and a
  stack's position at its head) after every operation of the stack's modules, and
  equal the stacks that the stack events build after every request; the output
  events joined are standard output;
- --trace=compact's records read back as the JSON trace's events, every one;
- --trace-after=K leaves out the first K requests' events and nothing else, as text,
  JSON and both.
With --plant, a fault is planted in one session's trace for each of those checks (a
line off by one, a local's value, a link left out, a byte of dialogue left out), and
each must be found.
"""
import json
import os
import random
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import compact_trace  # noqa: E402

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
MOST_BETWEEN_CHECKPOINTS = 1000  # requests from one checkpoint to the next, at the most
# The code's own events, the JSON trace's alone.
CODE_EVENTS = {"enter", "leave", "line", "condition", "local", "new", "set", "delete", "output"}
BOTH_CODE_EVENTS = {"new", "set", "delete", "output"}  # the page's channel has these of them, and utilities' locals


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


def check_compact(compact, events):
    """The compact trace reads back as the JSON trace's events."""
    try:
        read = list(compact_trace.events(compact))
    except (ValueError, IndexError, KeyError) as failure:
        raise Failure(f"the compact trace does not read back: {failure!r}")
    for number, (told, json_told) in enumerate(zip(read, events)):
        if told != json_told:
            raise Failure(f"compact event {number} reads {told}; the JSON trace has {json_told}")
    if len(read) != len(events):
        raise Failure(f"the compact trace has {len(read)} events, the JSON trace {len(events)}")


def after_requests(lines, count, marks, last=False):
    """The lines after the first count requests: a request's first line (or, with last,
    its last one) starts with marks."""
    marked = [number for number, line in enumerate(lines) if line.startswith(marks)]
    if last:
        return lines[marked[count - 1] + 1:] if count > 0 else lines
    return lines[marked[count]:] if count < len(marked) else []


def check_after(program, lines, plain, text, json_trace, both_trace):
    """--trace-after=K leaves the first K requests out of each trace: the JSON and both
    traces are their start event and the whole trace's lines after the K-th request's
    end, and the text trace the whole one's from the next request's header."""
    json_lines = json_trace.split(b"\n")[:-1]
    ends = b'{"event":"request",'
    count = sum(line.startswith(ends) for line in json_lines) // 2
    for form, whole in (("json", json_lines), ("both", both_trace.split(b"\n")[:-1])):
        out, after = run(program, lines, f"--trace={form}", f"--trace-after={count}")
        kept = [line for line in whole if line.startswith(b"{")]
        wanted = kept[:1] + after_requests(kept[1:], count, ends, last=True)
        got = [line for line in after.split(b"\n")[:-1] if line.startswith(b"{")]
        if out != plain or got != wanted:
            raise Failure(f"--trace={form} --trace-after={count} is not the whole trace after request {count}")
    out, after = run(program, lines, f"--trace-after={count}")
    if out != plain or after.split(b"\n") != after_requests(text.split(b"\n"), count, b"| request "):
        raise Failure(f"--trace-after={count} is not the whole text trace after request {count}")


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
        protocol = f.read().split("\n## ")[0]  # the sections after it (the compact trace's records) are not the table
    rows = [line for line in protocol.splitlines() if line.startswith("| `")]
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
    requests = pushes = pops = total_pushes = total_pops = since_checkpoint = 0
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
            checkpoint = all("entries" in shown for shown in event["stacks"])
            if (requests == 0 or since_checkpoint >= MOST_BETWEEN_CHECKPOINTS) and not checkpoint:
                raise Failure(f"request {requests} is no checkpoint, {since_checkpoint} requests after the last")
            since_checkpoint = 0 if checkpoint else since_checkpoint + 1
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


ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
STATEMENT = re.compile(r"^\s*(\}\s*)?(else\s*)?\{?\s*$|^\s*//|^\s*#")  # a line no statement starts on


class Sources:
    """The teaching files as written, and where each function's body ends."""

    def __init__(self):
        self.files = {}

    def lines(self, path):
        if path not in self.files:
            with open(os.path.join(ROOT, path), encoding="utf-8") as f:
                self.files[path] = f.read().split("\n")
        return self.files[path]

    def body_end(self, path, first):
        """The line of the brace that closes the function that starts at line first."""
        depth, opened = 0, False
        for number, text in enumerate(self.lines(path)[first - 1:], start=first):
            text = re.sub(r'"(\\.|[^"\\])*"|\'(\\.|[^\'\\])*\'|//.*', "", text)
            for c in text:
                depth += c == "{"
                depth -= c == "}"
                opened = opened or c == "{"
            if opened and depth == 0:
                return number
        raise Failure(f"{path}:{first}: no end of the function found")


def value_key(value):
    return json.dumps(value, sort_keys=True)


def check_machine(name, events, out, sources, plant=None):
    """The code's own events against the written files, the locals against the calls,
    the free store against the stacks, the dialogue against standard output."""
    frames = []   # each: function, file, first, last, locals, pops, returned
    heap = {}     # id: {"type", "fields"}
    handles = {}  # a stack's name: the id of its record
    stacks = {}   # rebuilt from the stack events alone, top first
    written = []
    offset = 0
    checked = {"lines": 0, "returns": 0, "lists": 0}
    module_files = {"skelvar": ("skelvar/sequence.cpp", "skelvar/stack.cpp"), "brannoch": ("brannoch/stack.cpp",)}[name]

    def note_handles(value):
        if isinstance(value, dict):
            if "stack" in value and "heap" in value:
                handles[value["stack"]] = value["heap"]
            for inner in value.values():
                note_handles(inner)

    def walk(record):
        """The nodes from a record's Head, checked to end on nodes alive."""
        seen, node = [], record["fields"]["Head"]
        while node is not None:
            if not isinstance(node, dict) or node.get("heap") not in heap:
                raise Failure(f"a list reaches {node}, which is not alive on the free store")
            if len(seen) > len(heap):
                raise Failure("a list runs in a circle")
            seen.append(node["heap"])
            node = heap[node["heap"]]["fields"]["Next_Ptr"]
        return seen

    def invariants(after):
        for ident, record in heap.items():
            if record["type"] not in ("SeqRec_T", "StackRec_T"):
                continue
            ids = walk(record)
            fields = record["fields"]
            position = lambda field: None if fields[field] is None else fields[field]["heap"]
            current, before = position("Current"), position("BeforeCurrent")
            if record["type"] == "StackRec_T":
                continue  # brannoch's record keeps the two unused
            if current is not None and current not in ids or before is not None and before not in ids:
                raise Failure(f"after {after}: record {ident}'s position lies off its list")
            following = None if before is None else position_of(heap[before]["fields"]["Next_Ptr"])
            if (ids[0] if ids else None) != current and before is None:
                raise Failure(f"after {after}: record {ident} has no BeforeCurrent but Current is not Head")
            if before is not None and following != current:
                raise Failure(f"after {after}: record {ident}'s BeforeCurrent does not lead to Current")
            if after in ("Push", "Pop", "Create_Stack", "Top", "Q_EmptyStack") and (before is not None or current != (ids[0] if ids else None)):
                raise Failure(f"after {after}: the stack {ident} is not at its head")
        checked["lists"] += 1

    def position_of(node):
        return None if node is None else node["heap"]

    def listed(stack_name):
        record = heap[handles[stack_name]]
        entries = []
        for ident in walk(record):
            element = heap[ident]["fields"]["Element"]
            entries.append(element if name == "skelvar" else
                           {"key": element["Key"], "record": element["Address"]["record"]})
        return entries

    for event in events:
        kind = event["event"]
        if kind == "enter":
            last = sources.body_end(event["file"], event["line"])
            frames.append({"function": event["function"], "file": event["file"], "first": event["line"], "at": 0,
                           "last": last, "locals": dict(event["arguments"]), "pops": [], "returned": []})
            note_handles(event["arguments"])
        elif kind in ("line", "condition", "local"):
            frame = frames[-1]
            if (event["function"], event["file"]) != (frame["function"], frame["file"]):
                raise Failure(f"{kind} of {event['function']} while {frame['function']} runs")
            if not frame["first"] <= event["line"] <= frame["last"]:
                raise Failure(f"{kind} at {event['file']}:{event['line']}, outside {frame['function']} "
                              f"({frame['first']} to {frame['last']})")
            if kind == "line":
                frame["at"] = event["line"]
                text = sources.lines(event["file"])[event["line"] - 1]
                if STATEMENT.match(text):
                    raise Failure(f"a line event at {event['file']}:{event['line']}, where no statement is: {text!r}")
                checked["lines"] += 1
            if kind == "local":
                if event["name"] not in sources.lines(event["file"])[event["line"] - 1]:
                    raise Failure(f"the local {event['name']} at {event['file']}:{event['line']}, a line without it")
                frame["locals"][event["name"]] = event["value"]
                note_handles(event["value"])
            if kind == "condition" and not re.search(r"\b(if|while)\b", sources.lines(event["file"])[event["line"] - 1]):
                raise Failure(f"a condition at {event['file']}:{event['line']}, a line with no if or while")
        elif kind == "leave":
            frame = frames.pop()
            if frame["function"] != event["function"]:
                raise Failure(f"leave of {event['function']} while {frame['function']} runs")
            if frame["returned"] and value_key(event.get("result")) != value_key(frame["returned"][0]):
                raise Failure(f"{frame['function']} leaves with {event.get('result')} but returned {frame['returned'][0]}")
            if frame["file"] in module_files:
                invariants(frame["function"])
        if kind in ("push", "pop", "call") and frames:
            # A pop and a call are told as they start, a push as it ends: the caller's line.
            caller = frames[-2] if kind == "push" else frames[-1]
            text = sources.lines(event["file"])[event["line"] - 1]
            called = {"push": "Push", "pop": "Pop"}.get(kind, event.get("function"))
            if (event["file"], event["line"]) != (caller["file"], caller["at"]) or called not in text:
                raise Failure(f"a {kind} from {event['file']}:{event['line']}, where {caller['function']} runs "
                              f"line {caller['at']}")
        if kind == "pop":
            if frames:
                frames[-1]["pops"].append(event.get("element", event.get("key")))
            stacks.setdefault(event["stack"], []).pop(0) if stacks.get(event["stack"]) else None
        elif kind == "push":
            stacks.setdefault(event["stack"], []).insert(0, entry(name, event))
        elif kind in ("create",):
            stacks[event["stack"]] = []
        elif kind == "release":
            stacks.pop(event["stack"], None)
        elif kind == "slot":
            stacks[event["stack"]] = stacks.pop(event["from"], [])
            if event["from"] in handles:
                handles[event["stack"]] = handles.pop(event["from"])
        elif kind == "return":
            frame = frames[-1]
            check_locals(frame, event)
            frame["returned"].append(event["result"] if not isinstance(event["result"], dict)
                                     else {"stack": event["result"]["stack"], "heap": handles.get(event["result"]["stack"])})
            if len(frames) >= 2:
                frames[-2]["inner"] = event["result"]
            checked["returns"] += 1
        elif kind == "new":
            heap[event["id"]] = {"type": event["type"], "fields": dict(event["fields"])}
        elif kind == "set":
            if event["id"] not in heap:
                raise Failure(f"set of {event['field']} on record {event['id']}, which is not alive")
            heap[event["id"]]["fields"][event["field"]] = event["value"]
        elif kind == "delete":
            if heap.pop(event["id"], None) is None:
                raise Failure(f"delete of record {event['id']}, which is not alive")
        elif kind == "output":
            if event["offset"] != offset:
                raise Failure(f"output at offset {event['offset']}; the dialogue so far is {offset} bytes")
            data = event["text"].encode("utf-8", "surrogateescape")
            written.append(data)
            offset += len(data)
        elif kind == "request":
            for shown in event["stacks"]:
                if shown["name"] in handles and listed(shown["name"]) != stacks.get(shown["name"], []):
                    raise Failure(f"after request {event['index']}: the list of {shown['name']} on the free store "
                                  f"is {listed(shown['name'])[:5]}; its stack events make {stacks.get(shown['name'], [])[:5]}")
                if "entries" in shown and shown["name"] in handles and listed(shown["name"]) != shown["entries"]:
                    raise Failure(f"the checkpoint of {shown['name']} is not its list on the free store")
    if b"".join(written) != out:
        raise Failure(f"the output events make {len(b''.join(written))} bytes; standard output has {len(out)}")
    return checked


def check_locals(frame, event):
    """A utility's return against the locals of its frame, rebuilt from the events."""
    function, found = frame["function"], frame["locals"]
    result = event["result"]
    taken = found.get("NextEl", found.get("TopEl"))
    if taken is not None and frame["pops"] and frame["pops"][0] != taken:
        raise Failure(f"{function}: its local holds {taken}, but it popped {frame['pops'][0]}")
    if function == "Get_Size_R":
        expected = found["SizeOfRest"] + 1 if "SizeOfRest" in found else 0
        if result != expected:
            raise Failure(f"Get_Size_R returns {result}; its SizeOfRest says {expected}")
        if "SizeOfRest" in found and found["SizeOfRest"] != frame.get("inner"):
            raise Failure(f"Get_Size_R: SizeOfRest is {found['SizeOfRest']}, the call below returned {frame.get('inner')}")
    elif function == "Q_Member_R":
        expected = found["Found"] if "Found" in found else 1 if found.get("TopEl") == found["Element"] else 0
        if result != expected or ("Found" in found and found["Found"] != frame.get("inner")):
            raise Failure(f"Q_Member_R returns {result}; its locals say {expected}")
    elif function in ("Copy_Stack_R", "Complement_R"):
        if not isinstance(found.get("Result"), dict) or found["Result"].get("stack") != result["stack"]:
            raise Failure(f"{function} returns {result}; its Result is {found.get('Result')}")
    elif function == "Delete_R" and (result is not None or event.get("removed") not in (0, 1)):
        raise Failure(f"Delete_R returns {result}, removed {event.get('removed')}")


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


# Faults planted in a trace, each of which the checks above must find.
def plant_line(events):
    for event in events:
        if event["event"] in ("line", "condition", "local"):
            event["line"] += 1


def plant_local(events):
    for event in events:
        if event["event"] == "local" and event["name"] in ("NextEl", "TopEl"):
            event["value"] += 1
            return


def plant_heap(events):
    sets = [i for i, event in enumerate(events) if event["event"] == "set" and event["field"] in ("Next_Ptr", "Head")]
    del events[sets[len(sets) // 2]]


def plant_output(events):
    outputs = [event for event in events if event["event"] == "output"]
    outputs[len(outputs) // 2]["text"] = outputs[len(outputs) // 2]["text"][1:]


PLANTS = {"a line off by one": plant_line, "a local's value": plant_local, "a link left out": plant_heap,
          "a byte of dialogue left out": plant_output}


def planted(name, program):
    """Each planted fault must fail the checks of a session that shows it."""
    lines = {"skelvar": ["s 0 12 1", "s 1 12 2", "w 0 1 2", "d 7 1", "c 0 3", "b 3", "t 7 0", "x"],
             "brannoch": ["a 1 Anne 1", "a 2 Bob 2", "s", "r", "s", "x"]}[name]
    plain, _ = run(program, lines)
    _, json_trace = run(program, lines, "--trace=json")
    sources = Sources()
    missed = []
    for label, plant in PLANTS.items():
        events = parse_json(json_trace, event_table())
        if name == "brannoch" and plant is plant_local:
            continue  # brannoch has no utilities whose locals the checks rebuild
        plant(events)
        try:
            check_machine(name, events, plain, sources)
            missed.append(label)
        except Failure as failure:
            print(f"planted {label}: found ({failure})")
    _, compact = run(program, lines, "--trace=compact")
    changed = compact[:-1] + bytes([compact[-1] ^ 2])  # the end record's status
    try:
        check_compact(changed, parse_json(json_trace, event_table()))
        missed.append("a compact record changed")
    except Failure as failure:
        print(f"planted a compact record changed: found ({failure})")
    if missed:
        print(f"planted faults not found: {missed}")
        return 1
    return 0


def main(name, program):
    rng = random.Random(20261220)
    make = skelvar_session if name == "skelvar" else brannoch_session
    statistics = answers = widest = 0
    sessions = [make(rng, big=number % 4 == 3) for number in range(SESSIONS)]
    sessions += [BIGGEST[name]] if name in BIGGEST else []
    table = event_table()
    sources = Sources()
    machine_counts = {"lines": 0, "returns": 0, "lists": 0}
    for number, lines in enumerate(sessions):
        try:
            plain, _ = run(program, lines)
            traced, text = run(program, lines, "--trace")
            as_json, json_trace = run(program, lines, "--trace=json")
            as_both, both_trace = run(program, lines, "--trace=both")
            as_compact, compact = run(program, lines, "--trace=compact")
            if traced != plain or as_json != plain or as_both != plain or as_compact != plain:
                raise Failure("standard output differs with a trace")
            both = both_trace.split(b"\n")[:-1]
            json_lines = json_trace.split(b"\n")[:-1]
            parsed = [json.loads(line) for line in json_lines]
            utilities = {event["function"] for event in parsed if event["event"] == "call"}
            stack_events = b"".join(line + b"\n" for line, event in zip(json_lines, parsed)
                                    if event["event"] not in CODE_EVENTS or event["event"] in BOTH_CODE_EVENTS
                                    or (event["event"] == "local" and event["function"] in utilities))
            if (b"".join(line + b"\n" for line in both if line.startswith(b"{")) != stack_events
                    or b"".join(line + b"\n" for line in both if not line.startswith(b"{")) != text):
                raise Failure("--trace=both is not the JSON trace's stack events, utilities' locals, free store "
                              "and output and the text trace's lines, interleaved")
            if not text or not json_trace:
                raise Failure("no trace")
            widest = max(widest, check_text(text))
            events = parse_json(json_trace, table)
            check_compact(compact, events)
            check_after(program, lines, plain, text, json_trace, both_trace)
            counted, told = check_json(name, lines, plain, events)
            seen = check_machine(name, events, plain, sources)
            for key in machine_counts:
                machine_counts[key] += seen[key]
            statistics += counted
            answers += told
            merged, _ = run(program, lines, "--trace", merged=True)
            check_order(name, lines, merged)
        except (Failure, ValueError) as failure:
            print(f"session {number} FAILED: {failure}\n  input: {lines!r}")
            return 1
    print(f"{len(sessions)} sessions: output unchanged by either trace, trace in order, widest text line {widest}"
          + (f", {statistics} statistics matched by the JSON events, {answers} outermost answers as the dialogue"
             if name == "skelvar" else "")
          + f"; {machine_counts['lines']} line events on statements of their functions, "
            f"{machine_counts['returns']} returns as their locals say, {machine_counts['lists']} list checks "
            f"on the free store, the output events the dialogue, the compact trace the JSON trace's events")
    return 0


if __name__ == "__main__":
    if sys.argv[3:] == ["--plant"]:
        sys.exit(planted(sys.argv[1], sys.argv[2]))
    sys.exit(main(sys.argv[1], sys.argv[2]))
