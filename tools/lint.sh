#!/usr/bin/env bash
# Code hygiene: formatting, clang-tidy, cppcheck and the manual pages. Each check
# shows what it finds and fails the script. clang-tidy needs the compile database
# of the default build, which the script configures where it is missing.
#
# usage: tools/lint.sh [TREE]      (default: this checkout)
set -uo pipefail
tree=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$tree" || exit 2
failed=()
database=build/default/compile_commands.json

# The sources of the tree: tracked files in a checkout, every file in a copy.
list() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files "$@"
  else
    for pattern in "$@"; do find . -path ./build -prune -o -path "./$pattern" -type f -print | sed 's|^\./||'; done
  fi
}
mapfile -t sources < <(list '*.cpp' '*.h' '*.inc')
mapfile -t units < <(list 'common/*.cpp' 'skelvar/*.cpp' 'brannoch/*.cpp' 'tests/*.cpp' 'bench/*.cpp' \
                     | grep -v -e '_windows\.cpp$' -e '_web\.cpp$' -e '^tests/fuzz/')

echo "== clang-format"
clang-format --dry-run --Werror "${sources[@]}" || failed+=(clang-format)

echo "== clang-tidy"
if [ ! -f "$database" ]; then
  echo "lint.sh: no $database: configuring the default preset to make it"
  configured=$(cmake --preset default 2>&1) || echo "$configured" | tail -n 20 >&2
fi
if [ ! -f "$database" ]; then
  echo "lint.sh: no $database: make it with 'cmake --preset default'" >&2
  failed+=("clang-tidy (no compile database)")
else
  findings=$(printf '%s\n' "${units[@]}" | xargs -P"$(nproc)" -n1 clang-tidy -p build/default --quiet 2>&1)
  if grep -qE 'warning:|error:' <<<"$findings"; then
    grep -E -A3 'warning:|error:' <<<"$findings"
    failed+=(clang-tidy)
  fi
fi

echo "== cppcheck"
# unusedStructMember is left out: cppcheck cannot follow a record through the
# opaque handle, so it takes every field of the private records for unused.
# CastIntegerToAddressAtReturn in the utilities: cppcheck takes Returns of a stack
# for Returns of a number. noExplicitConstructor in the writers' line: its literals
# become field names without a word at each of the many fields. The build with the
# trace compiled out (only to measure it) is not checked: there, by design, nobody
# ever watches.
cppcheck --quiet --error-exitcode=1 --enable=warning,style,performance,portability \
  --suppress=unusedStructMember --suppress=CastIntegerToAddressAtReturn:skelvar/rec_util.cpp \
  --suppress=noExplicitConstructor:common/trace_line.h \
  -USTACK_DEMOS_NO_TRACE --std=c++20 --language=c++ -I common -I skelvar -I brannoch \
  common skelvar brannoch || failed+=(cppcheck)

echo "== mandoc"
pages=$(mktemp -d)
for page in skelvar brannoch; do
  sed 's/@PROJECT_VERSION@/0.0.0/' man/$page.1.in >"$pages/$page.1"
done
mandoc -T lint -W warning "$pages/skelvar.1" "$pages/brannoch.1" || failed+=(mandoc)
rm -rf "$pages"

if [ ${#failed[@]} -gt 0 ]; then
  echo "lint.sh: findings of ${failed[*]}" >&2
  exit 1
fi
echo "lint.sh: no findings"
