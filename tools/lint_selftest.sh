#!/usr/bin/env bash
# Shows that every check of lint.sh can fail: in a copy of the tree it plants one
# finding for each checker and expects lint.sh to fail naming that checker, also in a
# copy never built (lint.sh makes its own compile database); on the clean copy it
# expects lint.sh to pass. Needs the default build's compile database.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
bad=0

# A fresh copy of the tracked tree, with the compile database pointed at it.
copy() {
  rm -rf "$scratch/tree"
  mkdir "$scratch/tree"
  (cd "$root" && git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$scratch/tree")
  mkdir -p "$scratch/tree/build/default"
  sed "s|$root|$scratch/tree|g" "$root/build/default/compile_commands.json" \
    >"$scratch/tree/build/default/compile_commands.json"
}

# plant FILE SCRIPT: edits FILE of the copy with sed's SCRIPT, which must change it;
# a plant that changes nothing would test nothing.
plant() {
  sed -i "$2" "$scratch/tree/$1"
  if cmp -s "$scratch/tree/$1" "$root/$1"; then
    echo "NOT PLANTED: nothing in $1 matched"
    exit 1
  fi
}

# expect NAME PATTERN: lint.sh fails on the copy, and its output matches PATTERN.
expect_failure() {
  local status=0
  "$root/tools/lint.sh" "$scratch/tree" >"$scratch/log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] && grep -qE "$2" "$scratch/log"; then
    echo "red, as it must be: $1"
  else
    echo "NOT RED: $1 (status $status)"
    tail -n 20 "$scratch/log"
    bad=1
  fi
}

copy
plant skelvar/generator.cpp 's/^    State = State/  State = State/'
expect_failure "clang-format on a line indented by two" 'findings of clang-format$'

copy
plant skelvar/skelvar.cpp '0,/if (Q_EmptyStack(Stacks\[\*StackNum\]) == 1)/s//if (Q_EmptyStack(Stacks[*StackNum]))/'
expect_failure "clang-tidy on an implicit conversion to bool" 'findings of clang-tidy$'

copy
printf '\nint Out_Of_Bounds() {\n    int Values[2] = {0, 0};\n    return Values[2];\n}\n' \
  >>"$scratch/tree/skelvar/generator.cpp"
expect_failure "cppcheck on an index past the end of an array" 'findings of .*cppcheck'

copy
plant man/skelvar.1.in '0,/^\.Pp$/s//\n/'
expect_failure "mandoc on a blank line in a page" 'findings of mandoc$'

copy
rm -r "$scratch/tree/build"
plant skelvar/skelvar.cpp '0,/if (Q_EmptyStack(Stacks\[\*StackNum\]) == 1)/s//if (Q_EmptyStack(Stacks[*StackNum]))/'
expect_failure "clang-tidy in a tree never built (lint.sh makes the compile database)" \
  'findings of clang-tidy$'

copy
if "$root/tools/lint.sh" "$scratch/tree" >"$scratch/log" 2>&1; then
  echo "green, as it must be: the tree as it is"
else
  echo "NOT GREEN: the tree as it is"
  tail -n 20 "$scratch/log"
  bad=1
fi
exit $bad
