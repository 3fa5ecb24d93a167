#!/usr/bin/env bash
# Installs from Debian's archive whatever a fresh machine lacks for building and
# testing. Packages already present are left alone; nothing is done unless needed.
set -euo pipefail

wanted=(cmake g++ make python3 libgtest-dev libgmock-dev libbenchmark-dev valgrind time "$@")
missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
