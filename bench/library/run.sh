#!/usr/bin/env bash
# Time to the library and to a 40-chapter, 200-section structure tree in Chromium, against a
# static copy of each screen and a cached reopen of the book, all in the same run (see
# measure.mjs). Prints medians and ratios; the ratios are the figures to compare.
# Usage: bench/library/run.sh [runs, default 9]
# LUMERIC_BENCH_BUILD names an already built build directory to use instead of build/bench-library.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-9}
build=${LUMERIC_BENCH_BUILD:-}
if [ -z "$build" ]; then
  build=$PWD/build/bench-library
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMERIC_HOST=OFF >/dev/null
  cmake --build "$build" --target lumeric-server >/dev/null
fi
npm run -w client build >/dev/null 2>&1 || { echo 'client build failed: npm run -w client build' >&2; exit 1; }
LUMERIC_SERVER=$build/server/lumeric-server node bench/library/measure.mjs "$runs"
