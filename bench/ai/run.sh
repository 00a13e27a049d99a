#!/usr/bin/env bash
# The writing coach on a 150,000-word book with a fake model answering at once: the time from
# sending a question to the answer, the context building's share of it, and baselines of the same
# run (see measure.mjs). Prints medians and ratios; the ratios are the figures to compare.
# Usage: bench/ai/run.sh [runs, default 30]
# LUMERIC_BENCH_BUILD names an already built build directory to use instead of build/bench-server.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/browser/build.sh
runs=${1:-30}
server=$(bench_server)
LUMERIC_SERVER=$server node bench/ai/measure.mjs "$runs"
