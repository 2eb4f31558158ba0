#!/usr/bin/env bash
# A fixed-time fuzz run of the bank CSV reader: libFuzzer with the address
# and undefined-behaviour sanitizers, built with clang in a folder of its own.
#   FUZZ_SECONDS (default 60), TILLORA_FUZZ_BUILD_DIR (default ./build-fuzz),
#   FUZZ_JOBS (build jobs, default 3). Exits non-zero on any finding; the
#   failing input is left in the build folder's fuzz-artifacts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TILLORA_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DTILLORA_BUILD_FUZZ=ON \
  -DTILLORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target csvimport_fuzz --parallel "${FUZZ_JOBS:-3}"

# The seeds stay as committed; what the run finds goes to a scratch corpus.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$root"/fuzz/corpus/csvimport/* "$corpus"/
mkdir -p "$build/fuzz-artifacts"
export LANG=C.UTF-8 TZ=UTC
"$build/fuzz/csvimport_fuzz" "$corpus" \
  -dict="$root/fuzz/csvimport.dict" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$build/fuzz-artifacts/"
