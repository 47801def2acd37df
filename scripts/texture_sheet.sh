#!/usr/bin/env bash
# Builds the texture library's contact-sheet tool and paints every wood onto one picture,
# build/texture_sheet.png, each labelled with its bitmap id and species, for a person to judge.
# Extra arguments go to the tool, e.g. --tiled 3x2 --ids 182,214 to check that woods repeat
# cleanly, or --zoom 3 to see the pixels.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

preset=${TORNIVO_SHEET_PRESET:-default}
out=${TORNIVO_SHEET_OUT:-$root/build/texture_sheet.png}

# Qt wants a private runtime folder even off screen; give it a passing one.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target tvotexture_sheet
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "build/$preset/bin/tvotexture_sheet" "$@" "$out"
echo "$out"
