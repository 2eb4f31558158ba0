#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Arguments
# go to CMake (CI: -DTILLORA_BUILD_TOOLS=ON -DTILLORA_WERROR=ON).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TILLORA_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$@"
export LANG=${LANG_FOR_TESTS:-en_US.UTF-8}
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --parallel "$(nproc)"
