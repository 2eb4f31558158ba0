#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tillora. Extra arguments go
# to the application (for example --selftest).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" >/dev/null
exec "${TILLORA_BUILD_DIR:-$root/build}/shell/tillora" "$@"
