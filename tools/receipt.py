#!/usr/bin/env python3
"""Checks a session's receipt (the page's "Save a receipt") with the native program.

The receipt's input is run again; every prediction and exercise answer is graded anew
from the run's trace, and the scores recomputed; the receipt holds when all of it, and
the dialogue the input writes, is what the receipt says. It prints the verdict and
each reason it does not hold, and exits 1 then.

usage: tools/receipt.py PROGRAM_BINARY RECEIPT_JSON
"""
import base64
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import exercise  # noqa: E402

HEAP_EVENTS = {"new", "set", "delete"}  # no step of the page's own: each goes with a step


def digest(data):
    """FNV-1a, 32 bits, as the page computes it."""
    value = 0x811C9DC5
    for byte in data:
        value = ((value ^ byte) * 0x01000193) & 0xFFFFFFFF
    return f"{value:08x}"


def stacks_at(events, index):
    stacks = {}
    for event in events[:index]:
        exercise.apply_event(stacks, event)
    return stacks


def right_value(events, index, kind):
    """The value of the right choice of a question of kind about events[index]."""
    event = events[index] if 0 <= index < len(events) else {"event": None}
    what = event["event"]
    key = event.get("element", event.get("key"))
    if kind == "line":
        return str(event["line"]) if "line" in event else None
    if kind == "stack":
        return f"{what} {key} {event['stack']}" if what in ("push", "pop") else None
    if kind == "calls":
        return str(event["depth"] if what == "call" else event["depth"] - 1) if what in ("call", "return") else None
    if kind == "cost":
        return f"{event['pushes']} {event['pops']}" if what == "request" else None
    if kind == "return" and what == "return":
        result = event["result"]
        if isinstance(result, int):
            return str(result)
        if result is not None:
            return f"stack {result['size']}"
        at = index - 1
        while not (events[at]["event"] == "call" and events[at]["depth"] == event["depth"]):
            at -= 1
        held = stacks_at(events, index).get(events[at]["stacks"][0]["name"], [])
        return json.dumps(held, separators=(",", ":"))
    return None


def check(binary, receipt):
    if receipt.get("receipt") != 1:
        return ["this file is no receipt of this page"]
    given = base64.urlsafe_b64decode(receipt["input"] + "=" * (-len(receipt["input"]) % 4))
    done = subprocess.run([binary, "--trace=both"], input=given, capture_output=True, check=False)
    events = [event for event in (json.loads(line) for line in done.stderr.decode("utf-8", "surrogateescape").splitlines()
                                  if line.startswith("{"))
              if event["event"] not in HEAP_EVENTS]  # the page's steps: the free store's changes go with them
    reasons = []
    version = events[0].get("version") if events else None
    if receipt["version"] != version:
        reasons.append(f"it was made with version {receipt['version']}; this program is {version}")
    recorded = receipt["dialogue"]
    if len(done.stdout) < recorded["bytes"] or digest(done.stdout[:recorded["bytes"]]) != recorded["digest"]:
        reasons.append("its input, run again, writes another dialogue than the one it recorded: the input was changed")
    starts = [n for n, e in enumerate(events) if e["event"] == "request_start"]
    ends = [n + 1 for n, e in enumerate(events) if e["event"] == "request"]
    right = 0
    for number, prediction in enumerate(receipt["predictions"], 1):
        where = f"prediction {number} (request {prediction['request']}, step {prediction['step']})"
        if prediction["request"] >= len(starts):
            reasons.append(f"{where}: the run has no such request")
            continue
        real_value = right_value(events, starts[prediction["request"]] + prediction["step"], prediction["question"])
        if real_value is None:
            reasons.append(f"{where}: the run asks no {prediction['question']} question there")
            continue
        real = prediction["choice"] == real_value
        right += real
        if real != prediction["right"]:
            reasons.append(f"{where}: it says {'right' if prediction['right'] else 'wrong'}, but the run's step is "
                           f"{real_value} and the choice {prediction['choice']}")
    count = len(receipt["predictions"])
    if receipt["score"]["predict"] != f"{right}/{count}":
        reasons.append(f"its predictions' score says {receipt['score']['predict']}; the run gives {right}/{count}")
    if receipt.get("exercise"):
        reasons += check_exercise(receipt, events, ends)
    return reasons


def check_exercise(receipt, events, ends):
    reasons = []
    questions = exercise.make(receipt["program"], receipt["exercise"]["seed"])
    request = 0
    right = 0
    answers = receipt["exercise"]["answers"]
    for number, answer in enumerate(answers, 1):
        question = questions[number - 1] if number <= len(questions) else None
        if question:
            request += exercise.requests_in(question["setup"])
        event = events[ends[request] - 1] if request < len(ends) else None
        request += 1
        where = f"exercise question {number}"
        if not question or not event or event["request"] != answer["request"][0]:
            reasons.append(f"{where}: the run has no such request")
            continue
        real = answer["given"] == [event["pushes"], event["pops"]]
        right += real
        if real != answer["right"]:
            reasons.append(f"{where}: it says {'right' if answer['right'] else 'wrong'}, but the run made "
                           f"{event['pushes']} pushes and {event['pops']} pops, and the answer was "
                           f"{answer['given'][0]} {answer['given'][1]}")
    if receipt["score"]["exercise"] != f"{right}/{len(answers)}":
        reasons.append(f"its exercise's score says {receipt['score']['exercise']}; the run gives {right}/{len(answers)}")
    return reasons


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    with open(sys.argv[2], encoding="utf-8") as receipt_file:
        try:
            receipt = json.load(receipt_file)
        except json.JSONDecodeError:
            receipt = {}
    reasons = check(sys.argv[1], receipt)
    if reasons:
        print("the receipt does not hold: " + "; ".join(reasons))
        return 1
    print("the receipt holds: every answer and score is the real run's")
    return 0


if __name__ == "__main__":
    sys.exit(main())
