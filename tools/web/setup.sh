#!/usr/bin/env bash
# Installs what the web build and its browser tests need, Debian packages only (idempotent):
# Debian's emscripten, Chromium, websocket-client for the DevTools driver, fontTools to cut the
# emoji font, and the header-only libraries the desktop build also uses.
set -euo pipefail
PACKAGES=(emscripten chromium python3-websocket python3-fonttools nodejs
          nlohmann-json3-dev libglm-dev libstb-dev fonts-dejavu-core fonts-noto-color-emoji
          cmake ninja-build pkg-config dpkg-dev patch make tcl)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
