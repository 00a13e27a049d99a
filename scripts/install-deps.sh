#!/usr/bin/env bash
# Installs every Debian package the project builds, runs and tests with. Idempotent: packages already
# present are left alone, so a second run only costs the apt-get update.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang clang-format clang-tidy libclang-rt-14-dev
  libgtest-dev libgmock-dev
  libboost1.81-dev libboost-json1.81-dev libboost-url1.81-dev
  libsodium-dev libsqlite3-dev sqlite3 libpq-dev postgresql libcurl4-openssl-dev
  wrk curl ca-certificates python3
  libwebkit2gtk-4.1-dev libgtk-3-dev libbrotli-dev xvfb xauth xdotool x11-utils webkit2gtk-driver
  librsvg2-common
  minisign openssl chromium
  libzip-dev libpango1.0-dev libcairo2-dev fonts-noto-core poppler-utils
  # Makes the DOCX and EPUB files of the import journeys and the import bench.
  pandoc
  # Hyphenation patterns of the interface's languages that have them, for PDF exports.
  libhyphen-dev hyphen-en-us hyphen-de hyphen-es hyphen-fr hyphen-it hyphen-pt-pt hyphen-ro
  # Spelling dictionaries of the interface's languages, for the desktop window's spell checking.
  hunspell-en-us hunspell-ar hunspell-ro hunspell-es hunspell-fr hunspell-de-de hunspell-pt-pt
  hunspell-it
)
# The machines come with Node.js from their own source; Debian's npm would conflict with it.
command -v node >/dev/null || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
