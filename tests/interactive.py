#!/usr/bin/env python3
"""Talks to a program through a pipe that stays open, one answer at a time.

Each question must arrive in full before its answer is written: this shows that the
program flushes its output before it waits for input.

usage: interactive.py skelvar|brannoch PROGRAM
"""
import os
import select
import subprocess
import sys

# The greeting, the menu and the first prompt, as the program's transcript of an
# immediate x shows them: the menu is written in one place only.
FIRST_PROMPT = "\n\nNext request [0] ==> "


def opening(name):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name, "transcripts",
                        "exit_at_once.out")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return text[:text.index(FIRST_PROMPT) + len(FIRST_PROMPT)]


MODE_QUESTION = (
    "\nMode of study \nFull Time Modular please enter 1 \nPart Time Modular please enter 2 "
    "\nFull Time Non-Modular please enter 3 \nPart Time Non-Modular please enter 4 \n ====>  ")

# (what the program must have written, what is typed next): None as the first is the
# opening; None as the second types nothing more.
DIALOGUES = {
    "skelvar": [
        (None, "s\n"),
        ("\nWhich stack is to be set up 0 to 5==> ", "0\n"),
        ("\nYou can have up to 100 elements \nHow many elements ==> ", "5\n"),
        ("\nPlease type in any number ==> ", "1\n"),
        ("\n Stack is as follows \n74 2 93 32 50 \n\nNext request [1] ==> ", "x\n"),
        ("That is it !\n", None),
    ],
    "brannoch": [
        (None, "a\n"),
        ("Please type in new record\n\nNumber ==> ", "12\n"),
        ("\nName ==> ", "Anne\n"),
        (MODE_QUESTION, "2\n"),
        ("\n\nNext request [1] ==> ", "p\n"),
        ("\nNumber is 12\nName is  Anne\nMode of study is \nPart Time Modular\n"
         "\n\nNext request [2] ==> ", "x\n"),
        ("That is it !\n", None),
    ],
}


def read_exactly(pipe, wanted, timeout=10.0):
    """Reads until len(wanted) bytes have come, or fails after timeout seconds."""
    got = b""
    while len(got) < len(wanted):
        ready, _, _ = select.select([pipe], [], [], timeout)
        if not ready:
            raise AssertionError(f"waited {timeout}s; got {got!r}, wanted {wanted!r}")
        chunk = os.read(pipe.fileno(), len(wanted) - len(got))
        if not chunk:
            raise AssertionError(f"output ended; got {got!r}, wanted {wanted!r}")
        got += chunk
    if got != wanted:
        raise AssertionError(f"got {got!r}, wanted {wanted!r}")


def main(name, program):
    proc = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    try:
        for shown, typed in DIALOGUES[name]:
            read_exactly(proc.stdout, (opening(name) if shown is None else shown).encode())
            if typed is not None:
                proc.stdin.write(typed.encode())
                proc.stdin.flush()
        if proc.stdout.read() != b"":
            raise AssertionError("output after the farewell")
        if proc.wait(timeout=10) != 0:
            raise AssertionError(f"exit status {proc.returncode}")
    finally:
        proc.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
