#!/usr/bin/env python3
"""The version a program tells is the tree's: the project's version in
CMakeLists.txt, with "+dev" while NEWS.md has items under "Coming" (a build between
releases), without it on a release's own commit.

Usage: version.py PROGRAM [--run-with WORDS]"""
import pathlib
import re
import shlex
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent


def expected():
    project = re.search(r"project\(stack-demos VERSION (\S+)", (ROOT / "CMakeLists.txt").read_text()).group(1)
    news = (ROOT / "NEWS.md").read_text()
    coming = news.split("\n## Coming\n", 1)[1].split("\n## ", 1)[0] if "\n## Coming\n" in news else ""
    return project + ("+dev" if re.search(r"^- ", coming, re.MULTILINE) else "")


def main():
    program = sys.argv[1]
    prefix = shlex.split(sys.argv[3]) if sys.argv[2:3] == ["--run-with"] else []
    first = subprocess.run(prefix + [program, "--version"], capture_output=True, check=True).stdout.split(b"\n")[0]
    name = pathlib.Path(program).stem
    want = f"{name} (stack-demos) {expected()}".encode()
    if first != want:
        print(f"--version says {first!r}, the tree {want!r}")
        return 1
    print(f"--version says {first.decode()}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
