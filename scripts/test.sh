#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite: the C++ unit tests under ASan and
# UBSan (CTest, fuzz corpora included), the client's checks and unit tests, the protocol tests of
# the real server against the real client library on SQLite and on a throwaway PostgreSQL
# cluster, the client's journeys in Chromium, and the desktop host in a real window under Xvfb.
# The last line sums them all: `N passed, N failed`.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh || exit 1
npm ci --no-audit --no-fund --loglevel=error || exit 1
scripts/build.sh asan || exit 1

passed=0 failed=0
count() { passed=$((passed + $1)); failed=$((failed + $2)); }

# One throwaway PostgreSQL cluster serves the C++ tests and the protocol tests.
pg_dir=$(mktemp -d /tmp/lumeric-pg.XXXXXX)
chmod 755 "$pg_dir"
trap 'scripts/pg-cluster.sh stop "$pg_dir"' EXIT
pg_url=$(scripts/pg-cluster.sh start "$pg_dir") || { echo "PostgreSQL did not start"; exit 1; }
export LUMERIC_TEST_PG_URL=$pg_url

echo "== C++ unit tests"
ctest_log=$(mktemp)
(cd build/asan && ctest --output-on-failure -j2) | tee "$ctest_log"
total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$ctest_log" | tail -n 1)
bad=$(sed -n 's/.* \([0-9]*\) tests failed out of.*/\1/p' "$ctest_log" | tail -n 1)
if [ -z "$total" ]; then count 0 1; else count $((total - bad)) "$bad"; fi

echo "== client: typecheck, lint, build, unit tests"
for step in typecheck lint build; do
  npm run -s -w client "$step" || count 0 1
done
client_report=$(mktemp)
npm run -s -w client test -- --reporter=default --reporter=json --outputFile.json="$client_report"
read -r p f < <(node -e 'const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")); console.log(r.numPassedTests, r.numFailedTests)' "$client_report" 2>/dev/null)
if [ -z "${p:-}" ]; then count 0 1; else count "$p" "$f"; fi

# Runs one `node --test` suite (the command after the title) and counts its summary lines; a
# suite that printed no summary (a crash, a time-out) counts as one failure.
node_suite() {
  local title=$1 log
  shift
  echo "== $title"
  log=$(mktemp)
  "$@" 2>&1 | tee "$log"
  local p f c
  p=$(sed -n 's/^# pass \([0-9]*\)$/\1/p' "$log" | tail -n 1)
  f=$(sed -n 's/^# fail \([0-9]*\)$/\1/p' "$log" | tail -n 1)
  c=$(sed -n 's/^# cancelled \([0-9]*\)$/\1/p' "$log" | tail -n 1)
  if [ -z "$p" ]; then count 0 1; else count "$p" $((${f:-0} + ${c:-0})); fi
}

server="$root/build/asan/server/lumeric-server"
for engine in sqlite postgres; do
  node_suite "protocol tests on $engine" env LUMERIC_SERVER="$server" LUMERIC_TEST_ENGINE=$engine \
    node --test --test-concurrency=1 tests/protocol/
done

node_suite "client journeys in Chromium" env LUMERIC_SERVER="$server" \
  timeout 1200 node --test --test-concurrency=1 client/e2e/

node_suite "desktop host in a real window" \
  env ASAN_OPTIONS=detect_leaks=0 LUMERIC_TEST_HOST="$root/build/asan/host/lumeric-test-host" \
  timeout 900 xvfb-run -a -s "-screen 0 1280x900x24" \
  node --test --test-concurrency=1 host/tests/window/

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
