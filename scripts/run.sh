#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tillora. Extra arguments go
# to the application (for example --selftest). The build says nothing when
# it succeeds and everything it printed when it fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
log=$(mktemp)
if ! bash "$root/scripts/build.sh" >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  echo "run.sh: the build failed; its output is above." >&2
  exit 1
fi
rm -f "$log"
exec "${TILLORA_BUILD_DIR:-$root/build}/shell/tillora" "$@"
