#!/usr/bin/env bash
# Installs what is missing, builds the optimised preset and starts Tornivo; arguments go to the
# program (a project file to open, or --print with one), read from the folder it was run in.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

(
  cd "$root"
  scripts/deps.sh
  jobs=$(nproc 2>/dev/null || echo 2)
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$jobs" --target tornivo
)

exec "$root/build/default/bin/tornivo" "$@"
