#!/usr/bin/env python3
"""Reads a compact trace (--trace=compact) and writes its events as the JSON trace's
objects, one a line: the same events as --trace=json of the same run.

usage: compact_trace.py FILE     (- for standard input)

As a module: events(data) yields each event as the dict that json.loads makes of the
JSON trace's line (texts that are not UTF-8 as Python's "surrogateescape" reads them).
The format is docs/TRACE.md's "The compact trace".
"""
import json
import sys

# A value's first byte.
NUMBER, TRUTH, NULL, STACK, RECORD, NODE, ADDRESS, TEXT, FIELDS = range(9)
# A return's result.
NOTHING, SIZE, FOUND, REMOVED, BUILT = range(5)
ANSWER_NUMBER, ANSWER_WORD, ANSWER_REFUSED = range(3)


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0
        self.names = []

    def byte(self):
        value = self.data[self.at]
        self.at += 1
        return value

    def count(self):
        value = shift = 0
        while True:
            byte = self.byte()
            value |= (byte & 0x7F) << shift
            shift += 7
            if byte < 0x80:
                return value

    def signed(self):
        bits = self.count()
        return ~(bits >> 1) if bits & 1 else bits >> 1

    def text(self):
        length = self.count()
        raw = self.data[self.at:self.at + length]
        if len(raw) != length:
            raise ValueError("a text runs past the end of the trace")
        self.at += length
        return raw.decode("utf-8", errors="surrogateescape")

    def name(self):
        number = self.count()
        if number == 0:
            self.names.append(self.text())
            return self.names[-1]
        return self.names[number - 1]

    def item(self):
        value, record = self.signed(), self.count()
        return {"element": value} if record == 0 else {"key": value, "record": f"#{record}"}

    def sought(self):
        return self.item() if self.byte() else {}

    def where(self):
        return {"file": self.name(), "line": self.count()}

    def stack(self):
        return {"name": self.text(), "size": self.count()}

    def value(self):
        kind = self.byte()
        if kind == NUMBER:
            return self.signed()
        if kind == TRUTH:
            return self.byte() == 1
        if kind == NULL:
            return None
        if kind == FIELDS:
            return self.fields()
        shown = {}
        if kind in (STACK, RECORD, TEXT):
            shown[{STACK: "stack", RECORD: "record", TEXT: "text"}[kind]] = self.text()
        heap = self.count()
        if heap:
            shown["heap"] = heap
        elif kind in (NODE, ADDRESS):
            shown["heap"] = None
        return shown

    def fields(self):
        return {self.name(): self.value() for _ in range(self.count())}


def events(data):
    """The events of a compact trace, in order, as the JSON trace's objects."""
    reader = Reader(data)
    depth = 0
    frames = []  # (function, file, depth) of each enter not yet left
    while reader.at < len(data):
        kind = chr(reader.byte())
        event = {"depth": depth}
        if kind == "S":
            event.update(event="start", depth=0, schema=reader.count(), program=reader.name(),
                         version=reader.name())
        elif kind == "E":
            event.update(event="end", depth=0, status=reader.signed())
        elif kind == "X":
            event.update(event="stop", depth=0, message=reader.text())
        elif kind == "Q":
            depth = 0
            event.update(event="request_start", depth=0, index=reader.count(), request=chr(reader.byte()))
        elif kind == "R":
            event.update(event="request", depth=0, index=reader.count(), request=chr(reader.byte()))
            answers = []
            for _ in range(reader.count()):
                answer = reader.byte()
                if answer == ANSWER_NUMBER:
                    answers.append(reader.signed())
                elif answer == ANSWER_WORD:
                    answers.append(reader.text())
                else:
                    answers.append({"refused": reader.text()})
            event.update(answers=answers, pushes=reader.count(), pops=reader.count())
            in_full = reader.byte() == 1
            stacks = []
            for _ in range(reader.count()):
                stack = reader.stack()
                if in_full:
                    entries = (reader.item() for _ in range(stack["size"]))
                    stack["entries"] = [entry["element"] if "element" in entry else entry for entry in entries]
                stacks.append(stack)
            event["stacks"] = stacks
        elif kind == "C":
            depth += 1
            event.update(event="call", depth=depth, function=reader.name(), **reader.sought())
            event["stacks"] = [reader.stack() for _ in range(reader.count())]
            event.update(reader.where())
        elif kind == "r":
            event.update(event="return", function=reader.name(), **reader.sought())
            result = reader.byte()
            if result == BUILT:
                stack = reader.stack()
                event["result"] = {"stack": stack["name"], "size": stack["size"]}
            elif result == REMOVED:
                event.update(result=None, removed=reader.count())
            elif result in (SIZE, FOUND):
                event["result"] = reader.count()
            else:
                event["result"] = None
            event.update(reader.where())
            depth -= 1
        elif kind in "Pp":
            event.update(event="push" if kind == "P" else "pop", **reader.item())
            stack = reader.stack()
            event.update(stack=stack["name"], size=stack["size"], **reader.where())
        elif kind in "cx":
            event.update(event="create" if kind == "c" else "release", stack=reader.text())
        elif kind == "s":
            event.update(event="slot", slot=reader.count(), stack=reader.text())
            event["from"] = reader.text()
        elif kind == "M":
            event.update(event="make", **reader.item())
            event.update(name=reader.text(), mode=reader.name())
        elif kind == "F":
            event.update(event="free", **reader.item())
        elif kind == "f":
            event.update(event="free_name", name=reader.text())
            record = reader.count()
            event["record"] = f"#{record}" if record else None
        elif kind == "e":
            event.update(event="enter", function=reader.name(), **reader.where())
            event["arguments"] = reader.fields()
            frames.append((event["function"], event["file"], depth))
        elif kind == "l":
            function, _, entered_at = frames.pop()
            event.update(event="leave", depth=entered_at, function=function)
            if reader.byte():
                event["result"] = reader.value()
        elif kind in "LDV":
            function, file, _ = frames[-1]
            event.update(event={"L": "line", "D": "condition", "V": "local"}[kind], function=function, file=file,
                         line=reader.count())
            if kind == "D":
                event["outcome"] = reader.byte() == 1
            elif kind == "V":
                event.update(name=reader.name(), value=reader.value())
        elif kind == "N":
            event.update(event="new", id=reader.count(), type=reader.name(), fields=reader.fields())
        elif kind == "T":
            event.update(event="set", id=reader.count(), field=reader.name(), value=reader.value())
        elif kind == "d":
            event.update(event="delete", id=reader.count())
        elif kind == "O":
            event.update(event="output", offset=reader.count(), text=reader.text())
        else:
            raise ValueError(f"no record starts with byte {ord(kind)} at {reader.at - 1}")
        yield event


def main(path):
    data = sys.stdin.buffer.read() if path == "-" else open(path, "rb").read()
    out = sys.stdout.buffer
    for event in events(data):
        out.write(json.dumps(event, ensure_ascii=False, separators=(",", ":")).encode("utf-8", "surrogateescape")
                  + b"\n")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.split("\n\n")[1])
    sys.exit(main(sys.argv[1]))
