#!/usr/bin/env python3
"""The page's cost exercises (exercise=SEED in its link), made with the native program.

The same seed gives the same questions as the page (web/exercise.js keeps to the same
generator, step for step); each answer is what the real program's run made, read from
its JSON trace. With --answers, the answers given are graded as the page grades them.

usage: tools/exercise.py PROGRAM_BINARY SEED [--answers "P Q, P Q, ..."] [--json]
"""
import argparse
import json
import os
import subprocess
import sys

QUESTIONS = 5
SKELVAR_KINDS = ["print", "size", "copy", "member-found", "member-not-found", "delete",
                 "complement-common", "complement-none"]
BRANNOCH_KINDS = ["show-all", "remove", "print-top", "empty"]
NAMES = ["Anne", "Bob", "Chen", "Dara", "Emeka", "Fatima", "Gus", "Hana", "Ivo", "Jun"]
M32 = 0xFFFFFFFF


def imul(a, b):
    return (a * b) & M32


def generator(seed):
    """mulberry32, as the page draws it: each call a whole number below its bound."""
    state = seed & M32

    def pick(below):
        nonlocal state
        state = (state + 0x6D2B79F5) & M32
        t = imul(state ^ (state >> 15), 1 | state)
        t = ((t + imul(t ^ (t >> 7), 61 | t)) & M32) ^ t
        return ((t ^ (t >> 14)) & M32) % below
    return pick


def make(program, seed):
    """Each question's set-up lines and what its request will be."""
    pick = generator(seed)
    kinds = list(BRANNOCH_KINDS if program == "brannoch" else SKELVAR_KINDS)
    for i in range(len(kinds) - 1, 0, -1):
        j = pick(i + 1)
        kinds[i], kinds[j] = kinds[j], kinds[i]
    questions = []
    if program == "brannoch":
        letters = {"show-all": "s", "remove": "r", "print-top": "p", "empty": "e"}
        for kind in kinds + ["show-all"]:
            setup = []
            for _ in range(1 + pick(20)):
                setup += ["a", f"{1000 + pick(9000)} {NAMES[pick(len(NAMES))]} {1 + pick(4)}"]
            questions.append({"kind": kind, "setup": setup, "request": letters[kind]})
        return questions
    for kind in kinds[:QUESTIONS]:
        size = 5 + pick(26)
        set_seed = 1 + pick(999)
        question = {"kind": kind, "setup": [f"s 0 {size} {set_seed}"]}
        if kind == "complement-common":  # the same seed: stack 1 is stack 0's bottom
            question["setup"].append(f"s 1 {2 + pick(size - 2)} {set_seed}")
        if kind == "complement-none":
            question["setup"].append("s 1 0 1")
        if kind in ("member-found", "delete"):
            question["position"] = pick(size)
        if kind == "member-not-found":
            question["absent"] = 100 + pick(900)
        questions.append(question)
    return questions


def requests_in(lines):
    """How many of the lines are requests: a request's letter (brannoch's records are lines of answers)."""
    return sum(1 for line in lines if len(line) == 1 or line[1] == " ")


def request_line(question, stacks):
    top = stacks.get("0", [])
    kind = question["kind"]
    lines = {"print": "p 0", "size": "b 0", "copy": "c 0 1", "complement-common": "w 0 1 2",
             "complement-none": "w 0 1 2"}
    if kind in lines:
        return lines[kind]
    if kind == "member-found":
        return f"t {top[question['position']]} 0"
    if kind == "delete":
        return f"d {top[question['position']]} 0"
    if kind == "member-not-found":
        return f"t {question['absent']} 0"
    return question["request"]


def text(question, stacks, line):
    asked = f'How many pushes and pops will "{line}" make?'
    if "request" in question:
        size = len(stacks.get("stack", []))
        return f"The stack holds {size} record{'' if size == 1 else 's'}. {asked}"

    def listed(name):
        entries = stacks.get(name, [])
        if not entries:
            return f"Stack {name} is empty."
        return f"Stack {name} holds {len(entries)} numbers, top first: {' '.join(map(str, entries))}."
    both = f" {listed('1')}" if question["kind"].startswith("complement") else ""
    return f"{listed('0')}{both} {asked}"


def entry_of(event):
    """What a push or a pop carries: skelvar's element; brannoch's key and record."""
    return event["element"] if "element" in event else {"key": event["key"], "record": event["record"]}


def apply_event(stacks, event):
    """The stacks (top first, by name) changed as the trace's event says."""
    kind = event["event"]
    if kind == "push":
        stacks[event["stack"]] = [entry_of(event)] + stacks.get(event["stack"], [])
    elif kind == "pop":
        stacks[event["stack"]] = stacks.get(event["stack"], [])[1:]
    elif kind == "create":
        stacks[event["stack"]] = []
    elif kind == "slot":
        stacks[event["stack"]] = stacks.get(event["from"], [])
        if event["from"] != event["stack"]:
            stacks.pop(event["from"], None)


def run(binary, lines):
    """The program's JSON trace of the input lines, then x: its request events, and the
    stacks as they stood after each (rebuilt from the pushes, pops and slots)."""
    given = "".join(f"{line}\n" for line in lines) + "x\n"
    done = subprocess.run([binary, "--trace=json"], input=given.encode(), capture_output=True, check=False)
    stacks, requests = {}, []
    for raw in done.stderr.decode("utf-8", "surrogateescape").splitlines():
        if not raw.startswith("{"):
            continue
        event = json.loads(raw)
        apply_event(stacks, event)
        if event["event"] == "request":
            requests.append((event, {name: list(entries) for name, entries in stacks.items()}))
    return requests


def exercise(binary, seed):
    program = "brannoch" if "brannoch" in os.path.basename(binary) else "skelvar"
    given, made = [], []
    for question in make(program, seed):
        given += question["setup"]
        setups = requests_in(given)
        stacks = run(binary, given)[setups - 1][1]
        line = request_line(question, stacks)
        given.append(line)
        event, _ = run(binary, given)[setups]
        made.append({"kind": question["kind"], "text": text(question, stacks, line), "request": line,
                     "pushes": event["pushes"], "pops": event["pops"]})
    return {"program": program, "seed": seed, "questions": made}


def counted(pushes, pops):
    return f"{pushes} push{'' if pushes == 1 else 'es'}, {pops} pop{'' if pops == 1 else 's'}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("seed", type=int)
    parser.add_argument("--answers", help='the answers, "PUSHES POPS" each, a comma between')
    parser.add_argument("--json", action="store_true", help="the questions and the run's answers as JSON")
    arguments = parser.parse_args()
    if not 0 <= arguments.seed <= M32:
        parser.error("a seed is a whole number from 0 to 4294967295")
    made = exercise(arguments.binary, arguments.seed)
    if arguments.json:
        print(json.dumps(made, indent=1))
        return 0
    answers = [a.split() for a in arguments.answers.split(",")] if arguments.answers else []
    right = 0
    for number, question in enumerate(made["questions"], 1):
        print(f"{number}. {question['text']}")
        if number <= len(answers):
            given = [int(a) for a in answers[number - 1]]
            verdict = given == [question["pushes"], question["pops"]]
            right += verdict
            print(f"   you: {counted(*given)}: {'right' if verdict else 'not so'}")
        print(f"   the run: {counted(question['pushes'], question['pops'])}")
    if answers:
        print(f"{right} of {len(answers)} right")
    return 0


if __name__ == "__main__":
    sys.exit(main())
