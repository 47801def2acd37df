#!/usr/bin/env bash
# Builds the project-file fuzzer with clang in build/fuzz and runs it for a bounded time:
#   scripts/fuzz.sh [seconds]        (default 60)
# The seeds are written afresh by this build's writer (project_seed_corpus). The run works in a
# temporary folder of its own (the seeds, the growing corpus, the documents' temporary folders,
# HOME); only a crash leaves something behind, in build/fuzz/artifacts.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang++ is needed for the fuzzer" >&2
  exit 1
fi

build="$root/build/fuzz"
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DTORNIVO_FUZZ=ON -DTORNIVO_BUILD_TESTS=OFF -DTORNIVO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target project_reader_fuzz project_seed_corpus -j "$jobs"

work=$(mktemp -d "${TMPDIR:-/tmp}/tornivo-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/seeds" "$work/tmp" "$work/home" "$work/config" "$build/artifacts"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp"

"$build/fuzz/project_seed_corpus" "$root/tests/data/projects" "$work/seeds"

# New inputs go to the first corpus folder; the seeds are only read.
cd "$work"
"$build/fuzz/project_reader_fuzz" \
  -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/" \
  "$work/corpus" "$work/seeds"
