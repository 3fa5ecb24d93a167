#!/usr/bin/env python3
"""No function is defined in both programs' libraries: linked into one binary, the
wrong one of two same-named operations would be called without a word.

usage: distinct_symbols.py NM LIBRARY LIBRARY
"""
import subprocess
import sys


def function_name(symbol):
    """The qualified name of a demangled function: what stands before its parameter
    list (the last bracketed part), after its return type."""
    end = symbol.rstrip().removesuffix(" const")
    if not end.endswith(")"):
        return end  # a name without its parameters, as C names are shown
    depth = 0
    for i in range(len(end) - 1, -1, -1):
        depth += {")": 1, "(": -1}.get(end[i], 0)
        if depth == 0 and end[i] == "(":
            break
    head = end[:i]
    depth = 0
    for j in range(len(head) - 1, -1, -1):
        depth += {">": 1, "<": -1, ")": 1, "(": -1}.get(head[j], 0)
        if depth == 0 and head[j] == " " and not head[:j].endswith("operator"):
            return head[j + 1:]
    return head


def functions(nm, library):
    """The global function symbols that the library defines, demangled."""
    listing = subprocess.run([nm, "--defined-only", "--demangle", library],
                             capture_output=True, text=True, check=True).stdout
    names = set()
    for line in listing.splitlines():
        parts = line.split(maxsplit=2)
        # The shared layer's inline functions are the same code wherever they are
        # emitted (weak symbols); every other definition counts.
        if len(parts) == 3 and (parts[1] == "T" or (parts[1] == "W" and not function_name(parts[2]).startswith("common::"))):
            names.add(parts[2])
    # The standard library's templates and inline functions, and the compiler's
    # helpers (reserved names, with two underscores), are emitted wherever they are
    # used; only the project's own functions count.
    return {name for name in names
            if not function_name(name).startswith(("std::", "__", "operator new", "operator delete"))}


def main(nm, first, second):
    shared = sorted(functions(nm, first) & functions(nm, second))
    for name in shared:
        print(f"defined in both: {name}")
    print(f"{len(functions(nm, first))} and {len(functions(nm, second))} functions, {len(shared)} in both")
    return 1 if shared else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
