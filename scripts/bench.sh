#!/usr/bin/env bash
# Installs what is missing, builds the optimised preset and runs the benchmarks: the project
# file's reading and writing beside their limits, then the peak memory of saving and opening a
# 200 MB project, then the program's start-up beside a bare Qt window, then one paint of each
# display mode beside the same drawing replayed straight to QPainter, then the cutting summary
# with an 8 MB note beside the same summary without it. Extra arguments go to the
# project-file benchmark program (e.g. --benchmark_filter=Read). The last line is the verdict: it
# names every measure over its limit, and the status is then 1.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

scripts/deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target tornivo_project_io_bench tornivo_project_read_memory \
  tornivo_startup_bench tornivo_paint_bench tornivo_summary_note_bench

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
export QT_QPA_PLATFORM=offscreen

# Each program's report also goes to a log, from which the closing verdict names every measure
# over its limit; a program that does not run to its end is named too.
log="$sandbox/report.txt"
: >"$log"
broken=()
run() {
  local program=$1
  shift
  local rc=0
  "build/default/bench/$program" "$@" | tee -a "$log" || rc=$?
  # 2 is a program's own "a figure is over its limit", which the log already shows.
  if [[ $rc -ne 0 && $rc -ne 2 ]]; then
    broken+=("$program (status $rc)")
  fi
  echo
}

run tornivo_project_io_bench --benchmark_min_time=1 "$@"
run tornivo_project_read_memory
run tornivo_startup_bench --benchmark_min_time=2
run tornivo_paint_bench --benchmark_repetitions=5 --crafted
run tornivo_summary_note_bench

scripts/bench_verdict.sh "$log" "${broken[@]}"
