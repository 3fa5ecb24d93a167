#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a bounded number of runs, seeded with the
# transcript inputs. Fails on any crash, leak, sanitizer report, or an input that
# takes longer than a second. Crashing inputs are kept in build/fuzz/artifacts/.
#
# usage: tools/fuzz.sh [RUNS]      (default 100000 runs per target)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-100000}

cmake --workflow --preset fuzz >/dev/null
mkdir -p build/fuzz/artifacts
for program in skelvar brannoch; do
  work=$(mktemp -d)
  mkdir "$work/corpus" "$work/seeds"
  cp tests/$program/transcripts/*.in "$work/seeds/"
  echo "== fuzzing $program for $runs runs"
  status=0
  build/fuzz/tests/fuzz/${program}_fuzz -runs="$runs" -max_len=4096 -timeout=1 -rss_limit_mb=1024 \
    -max_total_time=300 -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/${program}- \
    "$work/corpus" "$work/seeds" >"$work/log" 2>&1 || status=$?
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)|ERROR|SUMMARY|Test unit written' "$work/log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$work/log"
    echo "fuzzing $program failed (status $status)"
    exit 1
  fi
  rm -rf "$work"
done
