#!/usr/bin/env bash
# Builds the fuzz targets, replays each one's kept corpus (ctest in build/fuzz), and
# runs each from its corpus in tests/fuzz/corpus/ with its dictionary (a program's
# trace target shares the program's). Fails on any crash, leak, sanitizer report, a
# difference found by the number reader's differential target, a trace line that is
# not what its format promises, or an input that takes over a second (ten seconds for
# a trace target: each push and pop writes its whole stack, so a short input can ask
# for megabytes of trace, each byte checked under the sanitizers).
# Crashing inputs are kept in build/fuzz/artifacts/.
#
# usage: tools/fuzz.sh [RUNS]           bounded run, as CI makes (default 100000 runs a target)
#        tools/fuzz.sh --long [SECONDS] a long run (default 3600 s a target) that merges
#                                       what it finds into the corpus, for a person to commit
set -euo pipefail
cd "$(dirname "$0")/.."
long=no
if [ "${1:-}" = --long ]; then
  long=yes
  seconds=${2:-3600}
  budget=(-max_total_time="$seconds")
else
  budget=(-runs="${1:-100000}" -max_total_time=300)
fi

cmake --workflow --preset fuzz >/dev/null
ctest --test-dir build/fuzz --output-on-failure | tail -n 3
mkdir -p build/fuzz/artifacts
for target in skelvar skelvar_trace brannoch brannoch_trace number; do
  corpus=tests/fuzz/corpus/$target
  work=$(mktemp -d)
  mkdir "$work/found"
  timeout=1
  memory=1024
  longest=4096
  if [ "$target" != "${target%_trace}" ]; then
    # A traced run tells every statement, local and call: its trace grows with the
    # square of a long session (a 3,742-byte brannoch input took 44 s under the
    # sanitizers), so the inputs made are shorter and each has longer.
    timeout=30
    memory=2048
    longest=1024
  fi
  echo "== fuzzing $target (${budget[*]}) from $(ls "$corpus" | wc -l) inputs"
  status=0
  build/fuzz/tests/fuzz/${target}_fuzz "${budget[@]}" -max_len=$longest -timeout=$timeout -rss_limit_mb=$memory \
    -dict=tests/fuzz/${target%_trace}.dict -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/$target- \
    "$work/found" "$corpus" >"$work/log" 2>&1 || status=$?
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)|ERROR|SUMMARY|Test unit written' "$work/log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$work/log"
    echo "fuzzing $target failed (status $status)"
    exit 1
  fi
  if [ $long = yes ]; then
    before=$(ls "$corpus" | wc -l)
    build/fuzz/tests/fuzz/${target}_fuzz -merge=1 -max_len=4096 "$corpus" "$work/found" >"$work/merge" 2>&1
    echo "corpus of $target: $before inputs before, $(ls "$corpus" | wc -l) after the merge"
  fi
  rm -rf "$work"
done
