#!/usr/bin/env bash
# Installs what the build needs (Debian 12 packages only) and builds the game.
# Safe to run again: packages already present are skipped and the build is incremental.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build pkg-config git python3
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libgles2 libgl1 libglx-mesa0
  libbullet-dev librecast-dev
  libsqlite3-dev nlohmann-json3-dev libglm-dev libstb-dev
  libfreetype-dev fonts-dejavu-core fonts-noto-color-emoji
  libimgui-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev ffmpeg
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  festival festvox-us-slt-hts flite vorbis-tools sox
  espeak-ng gettext
  clang libclang-rt-14-dev llvm valgrind
)

tools/install-packages.sh "${PACKAGES[@]}"

BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" >/dev/null
cmake --build build -j "$(nproc)"
