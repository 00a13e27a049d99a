#!/usr/bin/env bash
# A 150,000-word Word manuscript imported in Chromium, against pandoc reading the same file in
# the same run (see measure.mjs). Prints medians and ratios; the ratios are the figures to compare.
# Usage: bench/import/run.sh [runs, default 5]
# LUMERIC_BENCH_BUILD names an already built build directory to use instead of build/bench-server.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/browser/build.sh
runs=${1:-5}
server=$(bench_server)
command -v pandoc >/dev/null || { echo 'pandoc is missing: scripts/install-deps.sh' >&2; exit 1; }
bench_client
LUMERIC_SERVER=$server node bench/import/measure.mjs "$runs"
