# Sourced by the web build scripts: a private emscripten configuration with a writable cache
# (Debian's cache under /usr/share is read-only) and the node modules its optimiser needs.
SD_WEB_CACHE="${SD_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/schoolday-web}"
mkdir -p "$SD_WEB_CACHE"
emver=$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || echo unknown)
SD_EM_DIR="$SD_WEB_CACHE/emscripten-$emver"
if [ ! -f "$SD_EM_DIR/config" ]; then
  rm -rf "$SD_EM_DIR.tmp"
  mkdir -p "$SD_EM_DIR.tmp"
  cp -a /usr/share/emscripten/cache "$SD_EM_DIR.tmp/cache"
  chmod -R u+w "$SD_EM_DIR.tmp/cache"
  { sed -e 's/^FROZEN_CACHE.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten; echo
    echo "CACHE = '$SD_EM_DIR/cache'"; } > "$SD_EM_DIR.tmp/config"
  mv "$SD_EM_DIR.tmp" "$SD_EM_DIR"
fi
export EM_CONFIG="$SD_EM_DIR/config"
export EM_CACHE="$SD_EM_DIR/cache"
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Where the dependencies are installed for the game's build.
SD_WEB_PREFIX="$SD_WEB_CACHE/prefix-$emver"
