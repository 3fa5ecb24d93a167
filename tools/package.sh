#!/usr/bin/env bash
# The Debian package, made from the build that students should run: the
# profile-guided one where the compiler is GCC (tools/pgo.sh trains it on generated
# sessions and rebuilds), else the plain optimised build that pgo.sh makes instead.
# Writes build/release-pgo/stack-demos_VERSION_ARCH.deb.
#
# usage: tools/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tools/pgo.sh
cpack --preset release-pgo
