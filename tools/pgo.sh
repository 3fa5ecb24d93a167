#!/usr/bin/env bash
# A profile-guided release build in build/release-pgo: builds programs that record
# where they spend, trains them on generated sessions (bench/train.py), then rebuilds
# them from the record in the same folder. Needs GCC; other compilers get a plain
# optimised build.
#
# usage: tools/pgo.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release-pgo
rm -rf "$build/pgo-profile"
cmake --preset release-pgo -DSTACK_DEMOS_PGO=generate >/dev/null
cmake --build --preset release-pgo
python3 bench/train.py "$build"
cmake --preset release-pgo -DSTACK_DEMOS_PGO=use >/dev/null
cmake --build --preset release-pgo
echo "pgo.sh: $build holds the programs built from the profile in $build/pgo-profile"
