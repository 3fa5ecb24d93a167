#!/usr/bin/env bash
# Installs from Debian's archive what the project's commands need, by named groups.
# Packages already present are left alone, and it says so when nothing is missing.
#
# usage: tools/install-deps.sh [GROUP...]      (default: build test)
#   build     compile the programs               (cmake, g++; libclang for the watched copies)
#   test      the test suite                     (GoogleTest, python3, valgrind, GNU time, mandoc, jq)
#   package   the Debian package and its check   (dpkg-dev, file, lintian)
#   lint      tools/lint.sh                      (clang-format, clang-tidy, cppcheck, mandoc)
#   sanitize  the sanitizer and fuzzing builds   (clang and its runtimes, llvm-cov)
#   bench     the benchmarks                     (Google Benchmark, strace, GNU time)
#   windows   the Windows cross build and zip    (MinGW-w64, wine, mandoc)
#   i386      the 32-bit Linux cross build
#   s390x     the big-endian Linux cross build   (with qemu-user)
#   web       the WebAssembly build and its page (Emscripten, node, Chromium, Firefox, the
#             browser suite's driver from npm, pinned by web/tests/package-lock.json)
#   all       every group above
set -euo pipefail

declare -A groups=(
  [build]="cmake g++ make python3 python3-clang-14"
  [test]="libgtest-dev libgmock-dev python3 valgrind time mandoc jq"
  [package]="dpkg-dev file lintian"
  [lint]="clang-format clang-tidy cppcheck mandoc"
  [sanitize]="clang libclang-rt-14-dev llvm"
  [bench]="libbenchmark-dev strace time"
  [windows]="g++-mingw-w64-x86-64-posix wine64 wine mandoc googletest"
  [i386]="g++-i686-linux-gnu googletest"
  [s390x]="g++-s390x-linux-gnu qemu-user googletest"
  [web]="emscripten chromium firefox-esr googletest"
)
order=(build test package lint sanitize bench windows i386 s390x web)

names=("$@")
[ ${#names[@]} -eq 0 ] && names=(build test)
[ "${names[*]}" = all ] && names=("${order[@]}")
wanted=()
for name in "${names[@]}"; do
  if [ -z "${groups[$name]+set}" ]; then
    echo "install-deps.sh: unknown group '$name' (known: ${order[*]} all)" >&2
    exit 2
  fi
  read -ra packages <<<"${groups[$name]}"
  wanted+=("${packages[@]}")
done

# The browser suite's driver comes from npm, as web/tests/package-lock.json pins it.
npm_driver() {
  local tests
  tests="$(cd "$(dirname "$0")/.." && pwd)/web/tests"
  for name in "${names[@]}"; do
    if [ "$name" = web ] && [ ! -d "$tests/node_modules/playwright-core" ]; then
      echo "install-deps.sh: installing the browser suite's driver (npm ci in web/tests)"
      (cd "$tests" && npm ci --no-audit --no-fund)
    fi
  done
}

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps.sh: everything for ${names[*]} is installed"
  npm_driver
  exit 0
fi

echo "install-deps.sh: installing for ${names[*]}: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
npm_driver
