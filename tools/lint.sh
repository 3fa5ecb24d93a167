#!/usr/bin/env bash
# Code hygiene: formatting, clang-tidy, cppcheck and the manual pages. Needs the
# default build (for compile_commands.json). Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

sources=$(git ls-files '*.cpp' '*.h')
echo "== clang-format"
clang-format --dry-run --Werror $sources || status=1

echo "== clang-tidy"
units=$(git ls-files 'common/*.cpp' 'skelvar/*.cpp' 'brannoch/*.cpp' 'tests/common/*.cpp' \
        'tests/skelvar/*.cpp' 'tests/brannoch/*.cpp' 'bench/*.cpp')
printf '%s\n' $units | xargs -P4 -n1 clang-tidy -p build/default --quiet 2>/dev/null \
  | grep -E 'warning:|error:' && status=1

echo "== cppcheck"
# unusedStructMember is left out: cppcheck cannot follow a record through the
# opaque handle, so it takes every field of the private records for unused.
cppcheck --quiet --error-exitcode=1 --enable=warning,style,performance,portability \
  --suppress=unusedStructMember --std=c++20 --language=c++ -I common -I skelvar -I brannoch \
  common skelvar brannoch || status=1

echo "== mandoc"
mandoc -T lint -W warning man/skelvar.1 man/brannoch.1 || status=1

exit $status
