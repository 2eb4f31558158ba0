#!/usr/bin/env bash
# Start-up to the first frame over the generated 100,000-transaction book,
# in fresh processes over throwaway folders. Usage:
#   tests/shell/first_frame.sh <build dir> [runs]
# Set QT_QPA_PLATFORM=xcb under xvfb-run for a real window; offscreen
# otherwise.
set -euo pipefail
build=${1:?build dir}
runs=${2:-7}
harness="$build/tests/shell/shell_first_frame"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/data" "$scratch/config" "$scratch/runtime"
chmod 700 "$scratch/runtime"
"$harness" write "$scratch/data"
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
export XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export LANG=${LANG:-en_US.UTF-8}
for i in $(seq "$runs"); do
  "$harness" run
done
