#!/usr/bin/env bash
# Builds and runs the benchmarks (on demand; never part of the tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TILLORA_BUILD_DIR:-$root/build-release}
TILLORA_BUILD_DIR=$build CMAKE_BUILD_TYPE=Release bash "$root/scripts/build.sh" >/dev/null
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] && "$b" "$@"
done
