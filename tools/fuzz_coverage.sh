#!/usr/bin/env bash
# Line coverage of the programs' own code (common/, skelvar/, brannoch/) reached by
# running the real programs on every input of the fuzz corpus, and on every input of
# the trace targets' corpus with the trace that input's first byte chooses. A figure
# to report, not a gate.
#
# usage: tools/fuzz_coverage.sh            the corpus in tests/fuzz/corpus/
#        tools/fuzz_coverage.sh --seeds    the transcript inputs alone (the old seeds)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/coverage
cmake -S . -B $build -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" >/dev/null
cmake --build $build -j "$(nproc)" --target skelvar brannoch >/dev/null
rm -rf $build/profiles
mkdir -p $build/profiles
for program in skelvar brannoch; do
  if [ "${1:-}" = --seeds ]; then inputs=(tests/$program/transcripts/*.in); else inputs=(tests/fuzz/corpus/$program/*); fi
  for input in "${inputs[@]}"; do
    LLVM_PROFILE_FILE=$build/profiles/$program-%p.profraw $build/$program <"$input" >/dev/null 2>&1 || true
  done
  echo "$program: ${#inputs[@]} inputs"
  [ "${1:-}" = --seeds ] && continue
  traced=(tests/fuzz/corpus/${program}_trace/*)
  for input in "${traced[@]}"; do
    case "$(head -c 1 "$input" | tr -d '\0')" in j) format=json ;; b) format=both ;; *) format=text ;; esac
    tail -c +2 "$input" | LLVM_PROFILE_FILE=$build/profiles/$program-%p.profraw \
      $build/$program --trace=$format >/dev/null 2>&1 || true
  done
  echo "$program with its trace: ${#traced[@]} inputs"
done
llvm-profdata-14 merge -sparse $build/profiles/*.profraw -o $build/all.profdata
llvm-cov-14 report $build/skelvar -object $build/brannoch -instr-profile=$build/all.profdata \
  common/*.cpp skelvar/*.cpp brannoch/*.cpp | grep -E '^(Filename|TOTAL|common|skelvar|brannoch)'
