#!/usr/bin/env bash
# Builds the optimised preset, starts Tornivo with the sample project on a virtual X server and
# saves a picture of the whole screen to build/screenshot.png (or the path given). Needs the
# packages scripts/deps.sh installs: xvfb, x11-apps, x11-utils and netpbm.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
output=${1:-build/screenshot.png}

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target tornivo

# The program writes its settings and registers its file type: keep both out of the user's home.
# It also hands its file to a Tornivo already listening on its socket: give it a socket of its
# own, so that a Tornivo the user has open is left alone and this one shows the project.
sandbox=$(mktemp -d "${TMPDIR:-/tmp}/tornivo-screenshot.XXXXXX")
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/home" "$sandbox/config"
export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/config"
export TORNIVO_SIBLING_SOCKET="$sandbox/sibling.sock"
unset QT_QPA_PLATFORM

# Runs on the virtual server: start the program, wait for its window, grab the screen, stop it.
export TORNIVO_SHOT_RAW="$sandbox/screen.xwd"
xvfb-run -a -s "-screen 0 1400x900x24" bash -c '
  build/default/bin/tornivo tests/data/projects/sample.tvo &
  program=$!
  for _ in $(seq 100); do
    xwininfo -root -tree 2>/dev/null | grep -q "Tornivo" && break
    kill -0 "$program" 2>/dev/null || { echo "tornivo ended early" >&2; exit 1; }
    sleep 0.1
  done
  sleep 2  # the first paint and the maximising settle
  xwd -root -silent >"$TORNIVO_SHOT_RAW"
  kill "$program"
  wait "$program" 2>/dev/null || true
'
xwdtopnm "$TORNIVO_SHOT_RAW" 2>/dev/null | pnmtopng >"$output"
echo "Saved $output"
