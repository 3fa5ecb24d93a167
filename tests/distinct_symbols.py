#!/usr/bin/env python3
"""No function is defined in both programs' libraries: linked into one binary, the
wrong one of two same-named operations would be called without a word.

usage: distinct_symbols.py NM LIBRARY LIBRARY
"""
import subprocess
import sys


def functions(nm, library):
    """The global function symbols that the library defines, demangled."""
    listing = subprocess.run([nm, "--defined-only", "--demangle", library],
                             capture_output=True, text=True, check=True).stdout
    names = set()
    for line in listing.splitlines():
        parts = line.split(maxsplit=2)
        if len(parts) == 3 and parts[1] in ("T", "W"):
            names.add(parts[2])
    # The standard library's templates are instantiated wherever they are used.
    return {name for name in names if not name.startswith(("std::", "__gnu_cxx::", "void std::", "bool std::"))}


def main(nm, first, second):
    shared = sorted(functions(nm, first) & functions(nm, second))
    for name in shared:
        print(f"defined in both: {name}")
    print(f"{len(functions(nm, first))} and {len(functions(nm, second))} functions, {len(shared)} in both")
    return 1 if shared else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
