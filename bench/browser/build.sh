# Sourced by the benches that measure the real server: `bench_server` prints the server binary,
# building a release server (no host) in build/bench-server unless LUMERIC_BENCH_BUILD names an
# already built build directory; `bench_client` builds the client the server serves.

bench_server() {
  local build=${LUMERIC_BENCH_BUILD:-}
  if [ -z "$build" ]; then
    build=$PWD/build/bench-server
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMERIC_HOST=OFF >/dev/null
    cmake --build "$build" --target lumeric-server >/dev/null
  fi
  echo "$build/server/lumeric-server"
}

bench_client() {
  npm run -w client build >/dev/null 2>&1 ||
    { echo 'client build failed: npm run -w client build' >&2; exit 1; }
}
