#!/usr/bin/env bash
# Sets up if needed and starts the game. Extra arguments go to the game (e.g. --headless).
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
export SD_ASSETS_DIR="$PWD/assets"
exec ./build/app/schoolday "$@"
