#!/usr/bin/env bash
# Builds the release host and measures its cold start and memory under Xvfb (cold_start.mjs).
# Usage: host/bench/run.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset release >/dev/null
cmake --build --preset release --target lumeric-test-host
xvfb-run -a -s "-screen 0 1280x900x24" node host/bench/cold_start.mjs build/release/host/lumeric-test-host "${1:-7}"
