#!/usr/bin/env python3
"""The cost exercises of a few seeds, made with the native program, against the ones
kept (which the browser suites hold the page to as well): the same questions, and the
run's answers.

usage: tests/exercises.py PROGRAM_BINARY KEPT_JSON [--update]
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import exercise  # noqa: E402


def main():
    binary, kept_path = sys.argv[1:3]
    with open(kept_path, encoding="utf-8") as kept_file:
        kept = json.load(kept_file)
    made = [exercise.exercise(binary, one["seed"]) for one in kept]
    if "--update" in sys.argv:
        with open(kept_path, "w", encoding="utf-8") as kept_file:
            json.dump(made, kept_file, indent=1)
            kept_file.write("\n")
        return 0
    wrong = 0
    for want, got in zip(kept, made):
        for number, (a, b) in enumerate(zip(want["questions"], got["questions"]), 1):
            if a != b:
                wrong += 1
                print(f"seed {want['seed']}, question {number}:\n  kept: {a}\n  made: {b}")
        if len(want["questions"]) != len(got["questions"]):
            wrong += 1
            print(f"seed {want['seed']}: {len(want['questions'])} questions kept, {len(got['questions'])} made")
    print(f"{len(kept)} exercises, {wrong} questions differ")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
