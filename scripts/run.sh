#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tillora. Extra arguments go
# to the application (for example --selftest). While it builds it shows one
# line of progress (the first build takes several minutes); it prints the
# whole build output only when the build fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
bash "$root/scripts/build.sh" 2>&1 | tee "$log" | bash "$root/scripts/progress.sh" || status=$?
if [ $status != 0 ]; then
  cat "$log" >&2
  echo "run.sh: the build failed; its output is above." >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
exec "${TILLORA_BUILD_DIR:-$root/build}/shell/tillora" "$@"
