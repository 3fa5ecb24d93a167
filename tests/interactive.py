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

SKELVAR_MENU = (
    "***\t(s)et up stack      ******************\n"
    "***\t(p)rint stack        *****************\n"
    "***\thow (b)ig is stack        ************\n"
    "***\t(c)opy stack        ******************\n"
    "***\t(t)est membership of stack ***********\n"
    "***\t(d)elete element from stack **********\n"
    "***\t(w)ork out complement       **********\n"
    "***\tshow st(a)ts                **********\n"
    "***  (m)enu\t\t\t\t\t\t  ************\n"
    "***  e(x)it\t\t\t\t\t\t  ************\n")

BRANNOCH_MENU = (
    "***\ttest to see if stack is (e)mpty *********\n"
    "***\t(a)ppend a new record to stack **********\n"
    "***\t(r)emove top element       **************\n"
    "***\t(p)rint top element          **************\n"
    "***\t(s)how all elements          **************\n"
    "***  (m)enu\t\t\t\t\t\t   **************\n")

MODE_QUESTION = (
    "\nMode of study \nFull Time Modular please enter 1 \nPart Time Modular please enter 2 "
    "\nFull Time Non-Modular please enter 3 \nPart Time Non-Modular please enter 4 \n ====>  ")

# (what the program must have written, what is typed next); None types nothing more.
DIALOGUES = {
    "skelvar": [
        ("Here we go !\n" + SKELVAR_MENU + "\n\nNext request [0] ==> ", "s\n"),
        ("\nWhich stack is to be set up 0 to 5==> ", "0\n"),
        ("\nYou can have up to 100 elements \nHow many elements ==> ", "5\n"),
        ("\nPlease type in any number ==> ", "1\n"),
        ("\n Stack is as follows \n74 2 93 32 50 \n\nNext request [1] ==> ", "x\n"),
        ("That is it !\n", None),
    ],
    "brannoch": [
        ("Here we go !\n" + BRANNOCH_MENU + "\n\nNext request [0] ==> ", "a\n"),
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
            read_exactly(proc.stdout, shown.encode())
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
