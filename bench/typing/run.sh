#!/usr/bin/env bash
# Typing latency of our section editor in a 30,000-word section against the bare editor engine,
# both in the same run of Debian's Chromium (not run in CI). Builds the two pages, then types.
# Usage: bench/typing/run.sh   (LUMERIC_CHROMIUM names another Chromium binary)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$PWD/build/typing-bench
LUMERIC_TYPING_OUT=$out node_modules/.bin/vite build --config bench/typing/vite.config.mjs
node bench/typing/measure.mjs "$out"
