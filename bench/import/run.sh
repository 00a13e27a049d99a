#!/usr/bin/env bash
# A 150,000-word Word manuscript imported in Chromium, against pandoc reading the same file in
# the same run (see measure.mjs). Prints medians and ratios; the ratios are the figures to compare.
# Usage: bench/import/run.sh [runs, default 5]
# LUMERIC_BENCH_BUILD names an already built build directory to use instead of build/bench-import.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-5}
build=${LUMERIC_BENCH_BUILD:-}
if [ -z "$build" ]; then
  build=$PWD/build/bench-import
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMERIC_HOST=OFF >/dev/null
  cmake --build "$build" --target lumeric-server >/dev/null
fi
command -v pandoc >/dev/null || { echo 'pandoc is missing: scripts/install-deps.sh' >&2; exit 1; }
npm run -w client build >/dev/null 2>&1 || { echo 'client build failed: npm run -w client build' >&2; exit 1; }
LUMERIC_SERVER=$build/server/lumeric-server node bench/import/measure.mjs "$runs"
