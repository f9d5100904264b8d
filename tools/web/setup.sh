#!/usr/bin/env bash
# Installs what the web build and its browser tests need, Debian packages only (idempotent):
# Debian's emscripten, Chromium, websocket-client for the DevTools driver, fontTools to cut the
# emoji font, oggenc for the page's sounds, and the header-only libraries the desktop build also
# uses.
set -euo pipefail
PACKAGES=(emscripten chromium python3-websocket python3-fonttools nodejs
          nlohmann-json3-dev libglm-dev libstb-dev fonts-dejavu-core fonts-noto-color-emoji
          vorbis-tools cmake ninja-build pkg-config dpkg-dev patch make tcl)
"$(dirname "$0")/../install-packages.sh" "${PACKAGES[@]}"
