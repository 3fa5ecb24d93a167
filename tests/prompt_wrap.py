#!/usr/bin/env python3
"""The request counter wraps: 32,768 unbound letters, then X and x, typed into skelvar.

usage: prompt_wrap.py PROGRAM START [run_transcript.py's options]

START is a transcript's expected output whose text up to the first prompt is the
program's start (greeting and menu). The input and the expected output are made
here: every letter gets the menu hint and the next prompt, whose number is 16 bits
wide and so shows -32768 after 32767; then both are checked by run_transcript.py,
byte for byte, with the options given (an emulator, valgrind).
"""
import os
import subprocess
import sys
import tempfile

LETTERS = 32768 + 1  # the q's, then X: the last prompt shows -32767
FIRST_PROMPT = b"\n\nNext request [0] ==> "


def main(argv):
    program, start_path, options = argv[1], argv[2], argv[3:]
    with open(start_path, "rb") as f:
        start = f.read()
    start = start[:start.index(FIRST_PROMPT) + len(FIRST_PROMPT)]
    typed = b"q" * (LETTERS - 1) + b"X\nx\n"
    expected = bytearray(start)
    for count in range(1, LETTERS + 1):
        shown = (count + 32768) % 65536 - 32768
        expected += b"\n m for menu \n\n\nNext request [%d] ==> " % shown
    expected += b"That is it !\n"
    with tempfile.TemporaryDirectory() as folder:
        paths = [os.path.join(folder, name) for name in ("prompt_wrap.in", "prompt_wrap.out")]
        for path, data in zip(paths, (typed, bytes(expected))):
            with open(path, "wb") as f:
                f.write(data)
        runner = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run_transcript.py")
        return subprocess.run([sys.executable, runner, program, *paths, *options]).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv))
