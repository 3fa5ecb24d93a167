#!/usr/bin/env python3
"""The teaching files hold only what a student should read: no word of the trace or of
its seam, and no defaulted parameter in a declaration (the operations' signatures are
the plain ones). The watched copies are the build's, never the repository's.

usage: teaching_files.py [--plant]

With --plant, a line that tells the trace is planted in a copy of each teaching file,
and each must be found.
"""
import os
import re
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
MODULES = {"skelvar": ["data", "sequence", "stack", "rec_util", "skelvar"],
           "brannoch": ["data", "rd_str", "store", "stack", "brannoch"]}
FILES = [f"{program}/{module}.{kind}" for program, modules in MODULES.items() for module in modules
         for kind in ("h", "cpp")]
TRACE_WORDS = re.compile(r"\b(Tell|Watch\w*|watch\w*|Where_T|Call_T|source_location|[Tt]race\w*|tracer)\b|"
                         r"common::watching")
DEFAULTED = re.compile(r"^\w[^;{]*\([^)]*=[^)]*\)\s*;")  # a declaration with a parameter's default


def findings(path, text):
    found = []
    for number, line in enumerate(text.split("\n"), start=1):
        if TRACE_WORDS.search(line):
            found.append(f"{path}:{number}: names the trace: {line.strip()}")
        if path.endswith(".h") and DEFAULTED.search(line):
            found.append(f"{path}:{number}: a defaulted parameter: {line.strip()}")
    return found


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def main(plant):
    if plant:
        missed = []
        for path in FILES:
            text = read(path).rstrip("\n").split("\n")
            text.insert(len(text) // 2, "    common::Tell(&common::Watcher_T::Made, Stack);")
            if not findings(path, "\n".join(text)):
                missed.append(path)
        if missed:
            print(f"a planted Tell( line not found in {missed}")
            return 1
        print(f"a planted Tell( line found in each of the {len(FILES)} teaching files")
        return 0
    found = [finding for path in FILES for finding in findings(path, read(path))]
    tracked = subprocess.run(["git", "ls-files"], cwd=ROOT, capture_output=True, text=True).stdout.split("\n")
    if tracked == [""]:  # not a checkout: every file under the tree
        tracked = [os.path.relpath(os.path.join(d, f), ROOT) for d, _, fs in os.walk(ROOT)
                   if "/build" not in d for f in fs]
    for path in tracked:
        if path.startswith("build/") or not path.endswith((".h", ".cpp")):
            continue
        if "::common::watching::Line(" in read(path):
            found.append(f"{path}: a watched copy in the repository")
    for finding in found:
        print(finding)
    if found:
        return 1
    print(f"{len(FILES)} teaching files hold no word of the trace and no defaulted parameter; "
          "no watched copy is in the tree")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:] == ["--plant"]))
