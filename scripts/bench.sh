#!/usr/bin/env bash
# Installs what is missing, builds the optimised preset and runs the benchmarks: the project file's reading and writing
# beside their limits, then the peak memory of saving and opening a 200 MB project, then the
# program's start-up beside a bare Qt window, then one paint of each display mode beside the same
# drawing replayed straight to QPainter. Extra arguments go to the project-file benchmark
# program (e.g. --benchmark_filter=Read).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

scripts/deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target tornivo_project_io_bench tornivo_project_read_memory \
  tornivo_startup_bench tornivo_paint_bench

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/tornivo-bench.XXXXXX")
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/home" "$sandbox/config" "$sandbox/runtime"
chmod 700 "$sandbox/runtime"
export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/config" TMPDIR="$sandbox"
export XDG_RUNTIME_DIR="$sandbox/runtime"
# The starts listen for the sibling programs on a socket of the run's own, never on that of a
# Tornivo the user has open; the figures are the real ones, not a smoke run's.
export TORNIVO_SIBLING_SOCKET="$sandbox/sibling.sock"
unset TORNIVO_BENCH_SMOKE

status=0
build/default/bench/tornivo_project_io_bench --benchmark_min_time=1 "$@" || status=$?
echo
build/default/bench/tornivo_project_read_memory || status=$?
echo
QT_QPA_PLATFORM=offscreen build/default/bench/tornivo_startup_bench --benchmark_min_time=2 || status=$?
echo
QT_QPA_PLATFORM=offscreen build/default/bench/tornivo_paint_bench --benchmark_repetitions=5 \
  --crafted || status=$?
exit "$status"
