#!/usr/bin/env bash
# Rewrites every transcript's expected output (transcripts/, traces/, json_traces/ of
# both programs) from the programs of a build, and prints each difference. For a
# change meant to change what the programs write: read the differences, then commit
# them with the change. Refused in CI, where expected outputs are only met.
#
# usage: tools/update_transcripts.sh [BUILD_DIR]     (default: build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
if [ -n "${CI:-}" ]; then
  echo "update_transcripts.sh: rewrites expected outputs; it does not run in CI" >&2
  exit 2
fi
cmake --build "$build" --target skelvar brannoch >/dev/null
inputs=0
rewritten=0
for program in skelvar brannoch; do
  for kind in transcripts traces json_traces; do  # run_transcript.py takes the trace from the folder
    for input in tests/$program/$kind/*.in; do
      inputs=$((inputs + 1))
      report=$(python3 tests/run_transcript.py "$build/$program" "$input" "${input%.in}.out" \
               --update) || { echo "$report"; exit 1; }
      if [ -n "$report" ]; then
        echo "$report"
        rewritten=$((rewritten + 1))
      fi
    done
  done
done
echo "update_transcripts.sh: $rewritten of $inputs expected outputs rewritten"
