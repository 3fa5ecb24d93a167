#!/usr/bin/env bash
# A profile-guided release build in build/release-pgo: builds programs that record
# where they spend, trains them on generated sessions (bench/train.py), then rebuilds
# them from the record in the same folder. Needs GCC; other compilers get a plain
# optimised build.
#
# usage: tools/pgo.sh [BUILD_DIR [CMAKE_OPTION...]]
#   e.g. tools/pgo.sh build/release-pgo-no-trace -DSTACK_DEMOS_TRACE=OFF, the same
#   build with the trace compiled out, to measure what the trace costs there.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release-pgo}
shift $(($# > 0 ? 1 : 0))
rm -rf "$build/pgo-profile"
cmake --preset release-pgo -B "$build" -DSTACK_DEMOS_PGO=generate "$@" >/dev/null
cmake --build "$build"
python3 bench/train.py "$build"
cmake --preset release-pgo -B "$build" -DSTACK_DEMOS_PGO=use "$@" >/dev/null
cmake --build "$build"
echo "pgo.sh: $build holds the programs built from the profile in $build/pgo-profile"
