#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# every test headless. It also builds every target of the optimised preset (the program, the
# tools and the benchmarks) and runs each benchmark once in its smoke mode, and, when clang is
# installed, fuzzes the project reader for 30 seconds. Tests get a private HOME and config folder
# so they never touch the user's.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

scripts/deps.sh

jobs=$(nproc 2>/dev/null || echo 2)

# The debug preset builds the program, the tools and the tests; the optimised one builds the
# program, the tools and the benchmarks (its tests are the debug build's).
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/tornivo-test.XXXXXX")
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/home" "$sandbox/config" "$sandbox/tmp"

export HOME="$sandbox/home"
export XDG_CONFIG_HOME="$sandbox/config"
export TMPDIR="$sandbox/tmp"
export QT_QPA_PLATFORM=offscreen
# Each test program, and each start the benchmarks time, then listens on a socket of its own.
unset TORNIVO_SIBLING_SOCKET

# A short fuzzing run of the project reader, when the compiler for it is at hand, and one smoke
# run of each benchmark. Both run before the tests so that their summary closes the output.
if command -v clang++ >/dev/null 2>&1; then
  scripts/fuzz.sh 30 > "$sandbox/fuzz.log" 2>&1 || { cat "$sandbox/fuzz.log"; exit 1; }
  grep -E '^Done [0-9]+ runs' "$sandbox/fuzz.log" || true
fi
ctest --preset default -L '^bench$' -j "$jobs"

ctest --preset debug -j "$jobs"
