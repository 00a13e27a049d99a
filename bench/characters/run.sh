#!/usr/bin/env bash
# The relationship map of a book with 200 characters and 600 relationships in Chromium: the map's
# first render against a static copy of the same screen, and the frames of a node dragged across
# the map against the frames of the page standing still and of the same pointer path without a
# drag, all in the same run (see measure.mjs). Prints medians and ratios; the ratios are the
# figures to compare.
# Usage: bench/characters/run.sh [runs, default 5]
# LUMERIC_BENCH_BUILD names an already built build directory to use instead of build/bench-planner.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-5}
build=${LUMERIC_BENCH_BUILD:-}
if [ -z "$build" ]; then
  build=$PWD/build/bench-planner
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMERIC_HOST=OFF >/dev/null
  cmake --build "$build" --target lumeric-server >/dev/null
fi
npm run -w client build >/dev/null 2>&1 || { echo 'client build failed: npm run -w client build' >&2; exit 1; }
LUMERIC_SERVER=$build/server/lumeric-server node bench/characters/measure.mjs "$runs"
