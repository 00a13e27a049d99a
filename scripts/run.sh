#!/usr/bin/env bash
# Installs what is missing, builds, and starts Lumeric on its embedded default (SQLite): the
# desktop window when there is a display (its data in ~/.local/share/<identifier>), otherwise the
# server with its data in ~/.local/share/lumeric-server (or $LUMERIC_DATA), printing its address.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The desktop host embeds the client's build, which needs the client's packages.
[ -d node_modules ] || npm ci --no-audit --no-fund --loglevel=error
scripts/build.sh release
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/release/host/lumeric ]; then
  exec build/release/host/lumeric "$@"
fi
data=${LUMERIC_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/lumeric-server}
exec build/release/server/lumeric-server --data "$data" --port "${LUMERIC_PORT:-8080}" \
  --client_dir "$PWD/client/dist" "$@"
