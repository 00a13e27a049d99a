#!/usr/bin/env bash
# The comparison of two versions of a 30,000-word section, computed and shown in Debian's
# Chromium, against the same section shown without a comparison, in the same run (not run in CI).
# Builds the page, then measures (see measure.mjs).
# Usage: bench/versions/run.sh [runs, default 15]   (LUMERIC_CHROMIUM names another Chromium)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$PWD/build/versions-bench
LUMERIC_VERSIONS_OUT=$out node_modules/.bin/vite build --config bench/versions/vite.config.mjs
node bench/versions/measure.mjs "$out" "${1:-15}"
