#!/usr/bin/env python3
"""The request letters agree everywhere they are written down.

usage: requests_agree.py skelvar|brannoch PROGRAM

The program's request table (its Requests array, with x, which the loop keeps) is
the source: --help, the manual page's request list and the menu the program writes
must name the same letters; the out-of-memory test's session, which means to use
every request, the generated sessions of tests/trace_check.py and the fuzz
dictionary must hold every one of them; bench/session.py's sessions, a mix chosen
for what it measures, may leave some out but use no other letter.
"""
import os
import random
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path[:0] = [os.path.join(ROOT, "tests"), os.path.join(ROOT, "bench")]
import session  # noqa: E402  bench/session.py
import trace_check  # noqa: E402
# brannoch's menu has never had an x line, though x ends it: the menu as it stands.
NOT_IN_MENU = {"skelvar": set(), "brannoch": {"x"}}


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def table(name):
    source = read(f"{name}/{name}.cpp")
    body = re.search(r"Requests\[\] = \{(.*?)\n\};", source, re.S).group(1)
    return set(re.findall(r"\{'(.)',", body)) | {"x"}


def help_letters(program):
    text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    return set(re.findall(r"^  ([a-z])(?: |$)", text, re.M))


def manual(name):
    page = read(f"man/{name}.1.in")
    requests = page[page.index(".Sh DESCRIPTION"):]
    requests = requests[requests.index(".Bl -tag"):requests.index(".El")]
    return set(re.findall(r"^\.It Ic (.)$", requests, re.M))


def menu(program):
    text = subprocess.run([program], input="x\n", capture_output=True, text=True, check=True).stdout
    return set(re.findall(r"\((.)\)", text[:text.index("Next request")]))


def session_letters(session):
    """The request letters of a session of one request a line."""
    return {line.split()[0] for line in session.splitlines() if line.split()}


def out_of_memory(name):
    test = read(f"tests/{name}/out_of_memory_test.cpp")
    session = re.search(r'Expect_Clean_Stop_At_Every_Allocation\(.*?"((?:[^"\\]|\\.)*)"\);', test, re.S)
    return session_letters(session.group(1).encode().decode("unicode_escape"))


def generated(name):
    """The letters that tests/trace_check.py's sessions make, over many seeds."""
    make = getattr(trace_check, f"{name}_session")
    return {letter for seed in range(200) for big in (False, True)
            for letter in session_letters("\n".join(make(random.Random(seed), big)))}


def benchmarked(name):
    """The letters of bench/session.py's sessions; their other lines are answers."""
    made = getattr(session, f"{name}_session")(2000, random.Random(1)).decode()
    return {line.split()[0] for line in made.splitlines() if line.split()}


def dictionary(name):
    return set(re.findall(r'^"(.)"$', read(f"tests/fuzz/{name}.dict"), re.M))


def main(name, program):
    letters = table(name)
    same = {
        "--help": help_letters(program),
        "the manual page": manual(name),
        "the menu": menu(program) | NOT_IN_MENU[name],
    }
    holding = {
        "the out-of-memory session": out_of_memory(name),
        "the fuzz dictionary": dictionary(name),
        "tests/trace_check.py's sessions": generated(name) - {"q"},
    }
    wrong = [f"{place}: missing {sorted(letters - found)}, more {sorted(found - letters)}"
             for place, found in same.items() if found != letters]
    wrong += [f"{place}: missing {sorted(letters - found)}"
              for place, found in holding.items() if not letters <= found]
    stale = benchmarked(name) - letters
    if stale:
        wrong.append(f"bench/session.py: letters the program does not have: {sorted(stale)}")
    if wrong:
        print(f"{name}: the request table has {sorted(letters)}, but\n  " + "\n  ".join(wrong))
        return 1
    print(f"{name}: {''.join(sorted(letters))} in the table, --help, the manual, the menu, "
          f"the out-of-memory session, the fuzz dictionary and the generated sessions")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
