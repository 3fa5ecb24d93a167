#!/usr/bin/env python3
"""The receipts kept (made by the page from a lecture script's session and from an
exercise) checked with the native program: each holds, and each of three edits by hand
(a score, an answer, the input) is refused with its reason.

usage: tests/receipts.py PROGRAM_BINARY RECEIPTS_DIR
"""
import base64
import copy
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import receipt  # noqa: E402


def edit_score(kept):
    kept["score"]["exercise" if kept["exercise"] else "predict"] = "0/1"


def edit_answer(kept):
    if kept["exercise"]:
        kept["exercise"]["answers"][0]["given"][0] += 1
    else:
        kept["predictions"][0]["choice"] = "1"


def edit_input(kept):
    given = base64.urlsafe_b64decode(kept["input"] + "=" * (-len(kept["input"]) % 4))
    kept["input"] = base64.urlsafe_b64encode(given.replace(b"s 0 ", b"s 0 1", 1)).decode().rstrip("=")


EDITS = [("a score", edit_score, "score says 0/1"), ("an answer", edit_answer, "it says right, but the run"),
         ("the input", edit_input, "the input was changed")]


def main():
    binary, folder = sys.argv[1:3]
    wrong = 0
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), encoding="utf-8") as kept_file:
            kept = json.load(kept_file)
        reasons = receipt.check(binary, kept)
        if reasons:
            wrong += 1
            print(f"{name}: refused: {reasons}")
        for what, edit, reason in EDITS:
            edited = copy.deepcopy(kept)
            edit(edited)
            reasons = receipt.check(binary, edited)
            if not any(reason in r for r in reasons):
                wrong += 1
                print(f"{name} with {what} edited: {reasons or 'holds'}")
            else:
                print(f"{name} with {what} edited: refused, {next(r for r in reasons if reason in r)}")
    print(f"{wrong} checks failed")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
