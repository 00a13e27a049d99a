#!/usr/bin/env bash
# The relationship map of a book with 200 characters and 600 relationships in Chromium: the map's
# first render against a static copy of the same screen, and the frames of a node dragged across
# the map against the frames of the page standing still and of the same pointer path without a
# drag, all in the same run (see measure.mjs). Prints medians and ratios; the ratios are the
# figures to compare.
# Usage: bench/characters/run.sh [runs, default 5]
# LUMERIC_BENCH_BUILD names an already built build directory to use instead of build/bench-server.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/browser/build.sh
runs=${1:-5}
server=$(bench_server)
bench_client
LUMERIC_SERVER=$server node bench/characters/measure.mjs "$runs"
