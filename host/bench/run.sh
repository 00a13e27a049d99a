#!/usr/bin/env bash
# Builds the release host and the bare-window baseline and measures their cold starts (and the
# host's memory) under Xvfb, taking turns in one run (cold_start.mjs).
# Usage: host/bench/run.sh [runs of each]
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset release >/dev/null
cmake --build --preset release --target lumeric-test-host lumeric_bench_bare_window
xvfb-run -a -s "-screen 0 1280x900x24" node host/bench/cold_start.mjs \
  build/release/host/lumeric-test-host build/release/host/lumeric_bench_bare_window "${1:-7}"
