#!/usr/bin/env bash
# Installs what is missing, builds, and starts Lumeric on its embedded default (SQLite) with its
# data in ~/.local/share/lumeric-server (or $LUMERIC_DATA). The server prints its address.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
data=${LUMERIC_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/lumeric-server}
exec build/release/server/lumeric-server --data "$data" --port "${LUMERIC_PORT:-8080}" "$@"
