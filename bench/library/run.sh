#!/usr/bin/env bash
# Time to the library and to a 40-chapter, 200-section structure tree in Chromium, against a
# static copy of each screen and a cached reopen of the book, all in the same run (see
# measure.mjs). Prints medians and ratios; the ratios are the figures to compare.
# Usage: bench/library/run.sh [runs, default 9]
# LUMERIC_BENCH_BUILD names an already built build directory to use instead of build/bench-server.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/browser/build.sh
runs=${1:-9}
server=$(bench_server)
bench_client
LUMERIC_SERVER=$server node bench/library/measure.mjs "$runs"
