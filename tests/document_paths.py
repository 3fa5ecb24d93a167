#!/usr/bin/env python3
"""The documents name only what exists: every path in backticks in the tree's
Markdown documents (a file or folder of the repository, such as `common/loop.h` or
`tools/pgo.sh`) is in the tree. A path of a build's output (under build/), of the
system (/usr/...), an installed one (share/, bin/), a folder's bare name (`fuzz/`), a
pattern (with *, NAME, PROGRAM ...) or a command line is not a
path of the tree. NEWS.md is history, and names what was.

usage: document_paths.py [--plant]

With --plant, a path that does not exist is planted in a copy of each document, and
each must be found.
"""
import os
import re
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ENDINGS = (".cpp", ".h", ".py", ".sh", ".md", ".json", ".js", ".mjs", ".css", ".html", ".txt", ".cmake", ".in",
           ".out", ".1", ".dict")
TICKED = re.compile(r"`([^`\s]+)`")


def documents():
    tracked = subprocess.run(["git", "ls-files", "*.md"], cwd=ROOT, capture_output=True, text=True).stdout.split()
    if not tracked:  # not a checkout
        tracked = [os.path.relpath(os.path.join(d, f), ROOT) for d, _, fs in os.walk(ROOT)
                   if "/build" not in d and "node_modules" not in d for f in fs if f.endswith(".md")]
    return [path for path in tracked if path != "NEWS.md" and "node_modules" not in path]


def a_path(word):
    # A build's output, an installed file (share/, bin/), the built site, the system's.
    if word.startswith(("build/", "share/", "bin/", "site/", "/", "~", "http", "-", ".")) or \
            any(c in word for c in "*$<>=:{}()[]|,"):
        return False
    if re.search(r"\b[A-Z][A-Z_]{2,}\b", word):  # a placeholder: NAME, PROGRAM, BUILD_DIR
        return False
    # A folder's own name (`fuzz/`) is no path; a path has a slash inside it.
    return "/" in word.rstrip("/") and (word.endswith(ENDINGS) or word.endswith("/"))


# A source file named by its name alone (`watch.h`) must be somewhere in the tree.
SOURCE_ENDINGS = (".cpp", ".h", ".py", ".sh", ".mjs", ".js", ".css")


def names_in_tree():
    names = set()
    for folder, subfolders, files in os.walk(ROOT):
        subfolders[:] = [d for d in subfolders if d not in ("build", "node_modules", ".git")]
        names.update(files)
    return names


def missing(document, text, names=None):
    found = []
    folder = os.path.dirname(document)
    names = names if names is not None else names_in_tree()
    for number, line in enumerate(text.split("\n"), start=1):
        for word in TICKED.findall(line):
            if "/" not in word and word.endswith(SOURCE_ENDINGS) and not re.search(r"[A-Z]{3,}|\*", word):
                if word not in names:
                    found.append(f"{document}:{number}: `{word}` names no file of the tree")
                continue
            if not a_path(word):
                continue
            if not any(os.path.exists(os.path.join(ROOT, base, word)) for base in ("", folder)):
                found.append(f"{document}:{number}: `{word}` is not in the tree")
    return found


def main(plant):
    docs = documents()
    if plant:
        unfound = []
        for document in docs:
            with open(os.path.join(ROOT, document), encoding="utf-8") as f:
                text = f.read()
            if not missing(document, text + "\nSee `common/no_such_module.h`.\n"):
                unfound.append(document)
        if unfound:
            print(f"a planted missing path not found in {unfound}")
            return 1
        print(f"a planted missing path found in each of the {len(docs)} documents")
        return 0
    found = []
    names = names_in_tree()
    for document in docs:
        with open(os.path.join(ROOT, document), encoding="utf-8") as f:
            found += missing(document, f.read(), names)
    for finding in found:
        print(finding)
    if found:
        return 1
    print(f"{len(docs)} documents name only paths that are in the tree")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:] == ["--plant"]))
