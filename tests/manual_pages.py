#!/usr/bin/env python3
"""The manual pages as a reader sees them: rendered by mandoc and, where it is
installed, by man (groff), 80 columns wide.

usage: manual_pages.py PAGE_DIR

PAGE_DIR holds the built pages (skelvar.1, brannoch.1). In every rendering: no
quotation opened inside another, no blank before a full stop or a comma, each row of
skelvar's table of answers on a line of its own, the synopsis naming every form of
--trace; brannoch's page does not speak of recursive utilities that it has none of.
"""
import os
import re
import shutil
import subprocess
import sys

SYNOPSIS = re.compile(r"\[-h \| -V \| --trace\[=text \| json \| both \| compact\]\]")
NESTED_QUOTE = re.compile(r"“[^”]*“")
BLANK_BEFORE_STOP = re.compile(r"\w [.,](?:\s|$)")
# skelvar's answers, one request a row: the row's letters and answers, then what they are.
SKELVAR_ROWS = ["s stack count seed", "p stack", "b stack", "c from to", "t number stack",
                "d number stack", "w first second result"]


def renderings(path):
    environment = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
    done = {"mandoc": subprocess.run(["mandoc", "-T", "utf8", "-O", "width=80", path], capture_output=True,
                                     check=True, env=environment).stdout}
    if shutil.which("man"):
        done["man"] = subprocess.run(["man", "-l", path], capture_output=True, check=True,
                                     env=environment).stdout
    # Bold and underline are made by overstriking: keep the letters only.
    return {name: re.sub(r".\x08", "", text.decode()) for name, text in done.items()}


def faults(name, text):
    found = []
    flat = " ".join(text.split()).replace("‐ ", "")  # lines joined, hyphenated words whole
    if not SYNOPSIS.search(flat):
        found.append("the synopsis does not name --trace[=text | json | both | compact]")
    found += [f"a quotation inside another: {m.group(0)!r}" for m in NESTED_QUOTE.finditer(flat)]
    found += [f"a blank before a stop: {m.group(0)!r}" for m in BLANK_BEFORE_STOP.finditer(flat)]
    if name == "skelvar":
        for row in SKELVAR_ROWS:
            if not re.search(r"^\s+" + re.escape(row) + r"\s{2,}the \S", text, re.M):
                found.append(f"the answers of '{row}' are not a row of their own")
    if name == "brannoch" and "recursive utilities open" in flat:
        found.append("it speaks of the calls of recursive utilities")
    return found


def main(page_dir):
    failed = False
    for name in ("skelvar", "brannoch"):
        for renderer, text in renderings(os.path.join(page_dir, f"{name}.1")).items():
            found = faults(name, text)
            failed |= bool(found)
            print(f"{name}(1) by {renderer}: " + ("; ".join(found) if found else "reads as written"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
