#!/usr/bin/env python3
"""Every output the documents show is the output the programs give.

usage: documents.py BUILD_DIR [--plant]

Reads README.md, docs/DEVELOPING.md, bench/README.md, web/README.md and both manual
pages. A shown block is checked in one of these ways, chosen by the block itself or
by the comment just before it:

- a block whose lines start with "$ " runs each command in bash, one after another
  in a scratch folder; the lines after a command are what it must print (standard
  output and error);
- <!-- session: COMMAND; typed: LINE | LINE | ... --> before a block (in a manual
  page, the comment line .\\" session: ...) runs COMMAND on a terminal and types
  each LINE when the program waits, as a person would; the block is the screen
  (tabs expanded, trailing blanks dropped). A block that starts with "$ COMMAND"
  names its command itself;
- <!-- run: COMMAND --> runs COMMAND in bash, the block its output;
- <!-- not run: WHY --> marks a block that cannot be checked here.

Commands are written as they work from the top of the tree, with the programs in
build/release: the scratch folder has build/release linked to BUILD_DIR. A line
"..." stands for lines left out; "; excerpt" after a session or run says that the
block is a part of the output, not all of it. A block shown with no way to check it
fails the test: each shown output is checked or says why not. --plant changes one
byte of each checked block and expects the check to fail.
"""
import os
import pty
import re
import select
import shlex
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MARKDOWN = ["README.md", "docs/DEVELOPING.md", "bench/README.md", "web/README.md"]
PAGES = ["man/skelvar.1.in", "man/brannoch.1.in"]
MARKER = re.compile(r"^(?:<!--|\.\\\")\s*(session|run|not run):\s*(.*?)\s*(?:-->)?$")
WAIT = 10.0  # seconds: only ever reached when something is wrong
QUIET = 0.1  # seconds of silence before the program is asked whether it waits
WAITING_ENDS = (b"==> ", b"====>  ")


class Block:
    def __init__(self, path, line, lines, marker):
        self.path, self.line, self.lines, self.marker = path, line, lines, marker

    def where(self):
        return f"{self.path}:{self.line}"


def markdown_blocks(path):
    """The fenced blocks of a Markdown file that show output ("```" with no language)
    or commands with their output ("$ " lines), each with the comment before it."""
    lines = open(os.path.join(ROOT, path), encoding="utf-8").read().split("\n")
    blocks, index = [], 0
    while index < len(lines):
        fence = lines[index]
        if not fence.startswith("```"):
            index += 1
            continue
        end = lines.index("```", index + 1)
        body = lines[index + 1:end]
        before = lines[index - 1] if index > 0 else ""
        if fence == "```" or any(line.startswith("$ ") for line in body):
            blocks.append(Block(path, index + 1, body, MARKER.match(before)))
        index = end + 1
    return blocks


def rendered(display):
    """A literal display of a manual page as mandoc shows it (and the HTML pages made
    by it), its indent taken off. man-db's man shows any run of blank lines as one,
    in every page, which no page can change."""
    page = ".Dd January 1, 2000\n.Dt X 1\n.Os\n.Sh EXAMPLES\n" + "\n".join(display) + "\n"
    with tempfile.NamedTemporaryFile("w", suffix=".1") as source:
        source.write(page)
        source.flush()
        text = subprocess.run(["mandoc", "-T", "utf8", "-O", "width=200", source.name], capture_output=True,
                              check=True).stdout.decode()
    lines = [re.sub(r".\x08", "", line).expandtabs(8).rstrip() for line in text.split("\n")]
    lines = lines[lines.index("EXAMPLES") + 1:]
    lines = lines[:max(i for i, line in enumerate(lines) if line.startswith(" ")) + 1]  # no footer
    while lines and lines[0] == "":
        lines = lines[1:]
    indent = min(len(line) - len(line.lstrip()) for line in lines if line)
    return [line[indent:] for line in lines]


def page_blocks(path):
    """The literal displays of a manual page as a reader sees them, each with the
    comment line before it."""
    lines = open(os.path.join(ROOT, path), encoding="utf-8").read().split("\n")
    blocks = []
    for index, line in enumerate(lines):
        if line.startswith(".Bd -literal"):
            end = lines.index(".Ed", index)
            marker = next((MARKER.match(lines[j]) for j in range(index - 1, -1, -1)
                           if lines[j].startswith('.\\"')), None)
            blocks.append(Block(path, index + 1, rendered(lines[index:end + 1]), marker))
    return blocks


def screen(raw):
    """A terminal's bytes as the screen shows them, line by line."""
    text = raw.decode("utf-8", "replace").replace("\r\n", "\n")
    return [line.expandtabs(8).rstrip() for line in text.split("\n")]


def reading(pid):
    """Whether the process sits in a read of its standard input (Linux tells), so that
    a question written while answers typed ahead are still being read is not taken
    for a wait; elsewhere the question at the end of a quiet screen has to do."""
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            children = f.read().split()
        if children:  # the shell waits for the program it started
            return reading(int(children[-1]))
        with open(f"/proc/{pid}/syscall") as f:
            call = f.read().split()
    except OSError:
        return True
    return call[:2] == ["0", "0x0"]  # read (x86-64's number 0) from descriptor 0


def on_terminal(command, typed, folder):
    """Runs command on a terminal, typing each line once the program waits for it."""
    main, side = pty.openpty()
    proc = subprocess.Popen(["bash", "-c", command], stdin=side, stdout=side, stderr=side, cwd=folder,
                            close_fds=True)
    os.close(side)
    shown = b""

    def take(until_waiting):
        nonlocal shown
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            ready, _, _ = select.select([main], [], [], QUIET)
            if not ready:
                if until_waiting and shown.endswith(WAITING_ENDS) and reading(proc.pid):
                    return True
                continue
            try:
                chunk = os.read(main, 65536)
            except OSError:  # the program has ended and the terminal is closed
                return False
            if not chunk:
                return False
            shown += chunk
        raise AssertionError(f"waited {WAIT} s; the screen ends {shown[-200:]!r}")

    try:
        for line in typed:
            if not take(until_waiting=True):
                break
            os.write(main, line.encode() + b"\n")
        take(until_waiting=False)
    finally:
        os.close(main)
        proc.kill()
        proc.wait()
    return screen(shown)


def in_bash(command, folder):
    done = subprocess.run(["bash", "-c", command], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, cwd=folder, timeout=300)
    return screen(done.stdout)


def matches(expected, actual, excerpt):
    """Whether the actual lines are the expected ones, a line "..." standing for any
    run of lines; an excerpt may also leave lines out before and after."""
    while actual and actual[-1] == "":
        actual = actual[:-1]
    while expected and expected[-1] == "":
        expected = expected[:-1]
    pattern = "".join(r"(?:.*\n)*?" if line == "..." else re.escape(line) + r"\n" for line in expected)
    if excerpt:
        pattern = r"(?:.*\n)*?" + pattern + r"(?:.*\n)*"
    return re.fullmatch(pattern, "".join(line + "\n" for line in actual)) is not None


def commands(lines):
    """The "$ " commands of a block, each with the lines it must print; a command whose
    quotes are still open goes on on the next line."""
    steps = []
    for line in lines:
        if steps and steps[-1][2]:
            steps[-1][0] += "\n" + line
        elif line.startswith("$ "):
            steps.append([line[2:], [], False])
        else:
            steps[-1][1].append(line)
            continue
        try:
            shlex.split(steps[-1][0])
            steps[-1][2] = False
        except ValueError:
            steps[-1][2] = True
    return [(command, shown) for command, shown, _ in steps]


def fields(text):
    """The parts of a marker: its first part, then "typed: ..." and "excerpt"."""
    parts = [part.strip() for part in text.split(";")]
    typed = next((p[len("typed:"):].split("|") for p in parts if p.startswith("typed:")), [])
    return parts[0], [t.strip() for t in typed], "excerpt" in parts


def check(block, folder):
    """None when the block is what the programs print, else what differs."""
    kind, text = (block.marker.group(1), block.marker.group(2)) if block.marker else ("", "")
    if kind == "session":
        command, typed, excerpt = fields(text)
        lines = block.lines
        if lines and lines[0].startswith("$ "):
            command, lines = lines[0][2:], lines[1:]
        actual = on_terminal(command, typed, folder)
        return None if matches(lines, actual, excerpt) else actual
    if kind == "run":
        command, _, excerpt = fields(text)
        actual = in_bash(command, folder)
        return None if matches(block.lines, actual, excerpt) else actual
    for command, shown in commands(block.lines):
        actual = in_bash(command, folder)
        if not matches(shown, actual, False):
            return [f"$ {command}"] + actual
    return None


def planted(block):
    """The block with one byte of its first shown line changed."""
    lines = list(block.lines)
    for index, line in enumerate(lines):
        if line and line != "..." and not line.startswith("$ "):
            lines[index] = line[:-1] + ("#" if line[-1] != "#" else "=")
            return Block(block.path, block.line, lines, block.marker)
    return None


def main(argv):
    build = os.path.abspath(argv[1])
    plant = "--plant" in argv
    blocks = [b for path in MARKDOWN for b in markdown_blocks(path)] + [b for p in PAGES for b in page_blocks(p)]
    failures, checked, not_run = [], 0, []
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "build"))
        os.symlink(build, os.path.join(folder, "build", "release"))
        for block in blocks:
            if block.marker and block.marker.group(1) == "not run":
                not_run.append(f"{block.where()}: {block.marker.group(2)}")
                continue
            if not block.marker and not any(line.startswith("$ ") for line in block.lines):
                failures.append(f"{block.where()}: a shown output that nothing checks; say how, or why not")
                continue
            checked += 1
            if plant:
                changed = planted(block)
                if changed is not None and check(changed, folder) is None:
                    failures.append(f"{block.where()}: a byte changed, and the check still passed")
                continue
            actual = check(block, folder)
            if actual is not None:
                failures.append(f"{block.where()}: the programs print\n" + "\n".join(actual))
    for line in not_run:
        print(f"not run: {line}")
    if failures:
        print("\n\n".join(failures))
        return 1
    print(f"{checked} shown outputs {'fail when a byte is changed' if plant else 'as the programs print them'}, "
          f"{len(not_run)} marked not run")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
