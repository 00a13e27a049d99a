#!/usr/bin/env bash
# REST engine benchmarks, each measured against a baseline in the same run:
#  (a) 5 KB section saves through PATCH /rest/v1/sections (8 and 32 connections) vs the same save
#      run directly on the engine (SQLite WAL: one writer; PostgreSQL: 8 connections): its UPDATE
#      alone, and the whole transaction a save is (the section, the chapter, part and book sums,
#      the writing session);
#  (b) a book-tree read (40 chapters, 200 sections, no content);
#  (c) a one-row GET at 32 connections (p99 latency).
# The machine's speed drifts (by up to 2x on shared hosts), so the saves and their whole-transaction
# baseline run in alternating rounds and the save ratio reported is the median of the rounds'.
# Usage: bench/run.sh [seconds per run, default 10]
# LUMERIC_BENCH_BUILD names an already built build directory to measure instead of build/release;
# LUMERIC_BENCH_ROUNDS the number of save rounds (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
secs=${1:-10}
rounds=${LUMERIC_BENCH_ROUNDS:-3}
build=${LUMERIC_BENCH_BUILD:-}
if [ -z "$build" ]; then
  scripts/install-deps.sh >/dev/null
  scripts/build.sh release >/dev/null
  build=$root/build/release
fi
server=$build/server/lumeric-server
direct=$build/bench/direct_engine

work=$(mktemp -d /tmp/lumeric-bench.XXXXXX)
chmod 755 "$work"
pg_url=$(scripts/pg-cluster.sh start "$work/pg")
cleanup() { [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; scripts/pg-cluster.sh stop "$work/pg"; rm -rf "$work"; }
trap cleanup EXIT

secret=$(head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n')
key=lmr_pk_bench

best() { python3 -c "import json,sys; print(max(sys.argv[1:], key=lambda r: json.loads(r)['rps']))" "$1" "$2"; }
ratio() { python3 -c "import json,sys; a=json.loads(sys.argv[1]); b=json.loads(sys.argv[2]); print(f'{a[\"rps\"]/b[\"rps\"]*100:.0f} %')" "$1" "$2"; }
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)] " %"}'; }

# Each run starts from tables without the dead rows of the run before (PostgreSQL's autovacuum
# cannot keep up with thousands of 5 KB updates a second).
settle() { if [ "$engine" = postgres ]; then psql -X -q "$db_url" -c "VACUUM ANALYZE"; fi; }

for engine in sqlite postgres; do
  data=$work/data-$engine
  args=(--data "$data" --port 0)
  if [ "$engine" = postgres ]; then
    psql -X -q "$pg_url" -c "DROP DATABASE IF EXISTS bench" -c "CREATE DATABASE bench"
    db_url=${pg_url%/*}/bench
    args+=(--database "$db_url")
    sql=(psql -X -q "$db_url" -c)
  else
    sql=(sqlite3 -cmd ".timeout 5000" "$data/lumeric.db")
  fi
  LUMERIC_JWT_SECRET=$secret LUMERIC_PUBLISHABLE_KEY=$key "$server" "${args[@]}" >"$work/server.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do grep -q 'listening on' "$work/server.log" && break; sleep 0.1; done
  url=$(sed -n 's/.*listening on \(http:[^ ]*\).*/\1/p' "$work/server.log")
  node bench/seed.mjs "$url" "$key" "$secret" "${sql[@]}" >"$work/seed.json"

  export BENCH_FILE=$work/seed.json
  if [ "$engine" = postgres ]; then
    target=(postgres "$db_url" 8)
  else
    target=(sqlite "$data/lumeric.db" 1)
  fi
  # The save's whole transaction run directly on the engine. Every save of one book locks its
  # book and session rows, so on PostgreSQL eight connections queue on those locks; there the
  # baseline is the better of eight and one.
  whole() {
    settle
    local result; result=$("$direct" full "${target[@]}" "$secs" "$work/seed.json")
    if [ "$engine" = postgres ]; then
      settle
      result=$(best "$result" "$("$direct" full postgres "$db_url" 1 "$secs" "$work/seed.json")")
    fi
    echo "$result"
  }
  rounds_out=(); ratios=(); ratios32=()
  for round in $(seq "$rounds"); do
    settle
    save=$(BENCH_MODE=save wrk -t2 -c8 -d"${secs}s" -s bench/rest.lua "$url" | tail -n 1)
    settle
    save32=$(BENCH_MODE=save wrk -t2 -c32 -d"${secs}s" -s bench/rest.lua "$url" | tail -n 1)
    full=$(whole)
    ratios+=("$(ratio "$save" "$full" | cut -d' ' -f1)")
    ratios32+=("$(ratio "$save32" "$full" | cut -d' ' -f1)")
    rounds_out+=("  round $round: REST, 8 conns  $save → ${ratios[-1]} %"$'\n'"           REST, 32 conns $save32 → ${ratios32[-1]} %"$'\n'"           whole transaction $full")
  done
  settle
  tree=$(BENCH_MODE=tree wrk -t2 -c8 -d"${secs}s" -s bench/rest.lua "$url" | tail -n 1)
  settle
  row=$(BENCH_MODE=row wrk -t2 -c32 -d"${secs}s" -s bench/rest.lua "$url" | tail -n 1)
  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=
  settle
  bare=$("$direct" bare "${target[@]}" "$secs" "$work/seed.json")

  echo "== $engine"
  echo "section saves via REST against the save's whole transaction on the engine:"
  printf '%s\n' "${rounds_out[@]}"
  echo "  REST / whole transaction, median of $rounds rounds: $(median "${ratios[@]}") at 8 connections, $(median "${ratios32[@]}") at 32"
  echo "the UPDATE alone, on the engine:  $bare"
  echo "  last round's REST / UPDATE alone: $(ratio "$save" "$bare")"
  echo "book tree read (8 conns):         $tree"
  echo "one-row GET (32 conns):           $row"
done
