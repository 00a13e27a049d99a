#!/usr/bin/env bash
# The planner of a 1,000-item outline with 200 characters in Chromium: the overview and the
# outline against static copies of the same screens, and the frames of a drag across the open
# tree against the frames of the page standing still, all in the same run (see measure.mjs).
# Prints medians and ratios; the ratios are the figures to compare.
# Usage: bench/planner/run.sh [runs, default 5]
# LUMERIC_BENCH_BUILD names an already built build directory to use instead of build/bench-server.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/browser/build.sh
runs=${1:-5}
server=$(bench_server)
bench_client
LUMERIC_SERVER=$server node bench/planner/measure.mjs "$runs"
