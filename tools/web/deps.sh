#!/usr/bin/env bash
# Builds the web build's libraries from Debian's own source packages with emscripten (never its
# ports: they download at build time). Each package is built once per Debian version into
# $SD_WEB_CACHE/<package>-<version> and installed into one prefix; a second run reuses them.
#   tools/web/deps.sh [-j N]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/env.sh"
jobs=$(nproc)
[ "${1:-}" = "-j" ] && jobs="$2"

# A private apt configuration: only the deb-src lines of tools/web/apt, its own lists folder, so
# neither the system's sources nor its package lists change.
aptdir="$SD_WEB_CACHE/apt"
mkdir -p "$aptdir/lists/partial" "$aptdir/archives/partial"
APT=(-o "Dir::Etc::sourcelist=$here/apt/sources.sources" -o Dir::Etc::sourceparts=-
     -o "Dir::State::Lists=$aptdir/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
     -o APT::Sandbox::User=root -q)
newdir="$SD_WEB_CACHE/apt-newer"
mkdir -p "$newdir/lists/partial"
APT_NEWER=(-o "Dir::Etc::sourcelist=$here/apt/newer.sources" -o Dir::Etc::sourceparts=-
     -o "Dir::State::Lists=$newdir/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
     -o APT::Sandbox::User=root -q)
if [ -z "$(ls "$aptdir/lists" 2>/dev/null | grep -m1 Sources)" ] || [ -n "${SD_WEB_APT_UPDATE:-}" ]; then
  apt-get "${APT[@]}" update >/dev/null
fi

mkdir -p "$SD_WEB_PREFIX"
export PKG_CONFIG_PATH="$SD_WEB_PREFIX/lib/pkgconfig"
export PKG_CONFIG_LIBDIR="$SD_WEB_PREFIX/lib/pkgconfig"

# The versions apt knows of a source package, newest first.
versions_of() {
  apt-cache "${APT[@]}" showsrc "$1" 2>/dev/null | sed -n "/^Package: $1\$/,/^\$/s/^Version: //p" |
    sort -u | sort -r -V
}

# fetch PKG: unpacks the newest source the archive serves into $SD_WEB_CACHE/PKG-VERSION/src
# (once) and prints that folder. An update whose files the mirror lacks falls back to the
# release's own version.
fetch() {
  local pkg="$1" ver dir
  for ver in $(versions_of "$pkg"); do
    dir="$SD_WEB_CACHE/$pkg-${ver#*:}"
    [ -f "$dir/src/.sd-unpacked" ] && { echo "$dir"; return; }
    rm -rf "$dir"; mkdir -p "$dir/dl"
    if (cd "$dir/dl" && apt-get "${APT[@]}" source --download-only "$pkg=$ver" >/dev/null 2>&1 &&
        dpkg-source --no-check -x ./*.dsc "$dir/src" >/dev/null 2>&1); then
      touch "$dir/src/.sd-unpacked"
      echo "$dir"; return
    fi
    rm -rf "$dir"
  done
  # The archive lacks a file of every release version: take the development suite's source
  # (the tarballs apt verifies against its index) and apply its patches.
  [ -n "$(ls "$newdir/lists" 2>/dev/null | grep -m1 Sources)" ] || apt-get "${APT_NEWER[@]}" update >/dev/null
  ver=$(apt-cache "${APT_NEWER[@]}" showsrc "$pkg" 2>/dev/null | sed -n "/^Package: $pkg\$/,/^\$/s/^Version: //p" | sort -r -V | head -1)
  if [ -n "$ver" ]; then
    dir="$SD_WEB_CACHE/$pkg-${ver#*:}"
    [ -f "$dir/src/.sd-unpacked" ] && { echo "$dir"; return; }
    rm -rf "$dir"; mkdir -p "$dir/dl" "$dir/src"
    if (cd "$dir/dl" && apt-get "${APT_NEWER[@]}" source --download-only --tar-only "$pkg=$ver" >/dev/null 2>&1 &&
        apt-get "${APT_NEWER[@]}" source --download-only --diff-only "$pkg=$ver" >/dev/null 2>&1 &&
        tar -xf ./*.orig.tar.* -C "$dir/src" --strip-components=1 && tar -xf ./*.debian.tar.* -C "$dir/src" &&
        cd "$dir/src" && { [ ! -f debian/patches/series ] ||
          grep -v '^#' debian/patches/series | while read -r p _; do [ -z "$p" ] || patch -p1 -s < "debian/patches/$p" || exit 1; done; }); then
      echo "deps: $pkg: the release's source is not served whole; using $ver" >&2
      touch "$dir/src/.sd-unpacked"
      echo "$dir"; return
    fi
    rm -rf "$dir"
  fi
  echo "deps: the source of $pkg could not be fetched (versions: $(versions_of "$pkg" | tr '\n' ' '))" >&2
  return 1
}

# cmake_pkg PKG CMAKE-ARGS...: configure, build and install one CMake package with emcmake.
cmake_pkg() {
  local pkg="$1"; shift
  local dir; dir=$(fetch "$pkg") || exit 1
  [ -f "$dir/installed" ] && { echo "deps: $pkg cached ($dir)"; return; }
  local t0=$SECONDS
  emcmake cmake -S "$dir/src" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$SD_WEB_PREFIX" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_FIND_ROOT_PATH="$SD_WEB_PREFIX" "$@" >"$dir/configure.log" 2>&1 ||
    { tail -30 "$dir/configure.log"; exit 1; }
  ninja -C "$dir/build" -j "$jobs" install >"$dir/build.log" 2>&1 || { tail -30 "$dir/build.log"; exit 1; }
  touch "$dir/installed"
  echo "deps: $pkg built in $((SECONDS - t0)) s"
}

# Each package runs as its own job; FreeType waits for libpng (colour emoji are PNG inside).
build_sdl() {
  cmake_pkg libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}
build_bullet() {
  cmake_pkg bullet -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
}
build_recast() {
  cmake_pkg recastnavigation -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
    -DRECASTNAVIGATION_EXAMPLES=OFF
}
build_png_freetype() {
  # zlib's CMake file wants the Windows resources Debian's source leaves out: its own configure.
  local dir; dir=$(fetch zlib) || exit 1
  if [ ! -f "$dir/installed" ]; then
    (cd "$dir/src" && emconfigure ./configure --static --prefix="$SD_WEB_PREFIX" >"$dir/configure.log" 2>&1 &&
      emmake make -j "$jobs" libz.a >"$dir/build.log" 2>&1 && emmake make install >>"$dir/build.log" 2>&1) ||
      { tail -30 "$dir/configure.log" "$dir/build.log"; exit 1; }
    touch "$dir/installed"
    echo "deps: zlib built"
  fi
  cmake_pkg libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_ROOT="$SD_WEB_PREFIX" -DZLIB_LIBRARY="$SD_WEB_PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$SD_WEB_PREFIX/include"
  cmake_pkg freetype -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_REQUIRE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
    -DZLIB_LIBRARY="$SD_WEB_PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$SD_WEB_PREFIX/include" \
    -DPNG_LIBRARY="$SD_WEB_PREFIX/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$SD_WEB_PREFIX/include"
}
build_sqlite() {
  # The amalgamation and nothing else: one C file, with the options Debian's build uses that matter
  # here; no threads in the page.
  local dir; dir=$(fetch sqlite3) || exit 1
  [ -f "$dir/installed" ] && { echo "deps: sqlite3 cached ($dir)"; return; }
  local t0=$SECONDS
  mkdir -p "$dir/build"
  (cd "$dir/build" && "$dir/src/configure" --disable-tcl >/dev/null 2>&1 && make sqlite3.c >/dev/null 2>&1) ||
    { echo "deps: sqlite3 amalgamation failed (needs tclsh)"; exit 1; }
  emcc -O2 -c "$dir/build/sqlite3.c" -o "$dir/build/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_SYNCHRONOUS=2 -DSQLITE_DEFAULT_WAL_SYNCHRONOUS=2
  emar rcs "$SD_WEB_PREFIX/lib/libsqlite3.a" "$dir/build/sqlite3.o"
  mkdir -p "$SD_WEB_PREFIX/include" "$SD_WEB_PREFIX/lib/pkgconfig"
  cp "$dir/build/sqlite3.h" "$dir/src/src/sqlite3ext.h" "$SD_WEB_PREFIX/include/" 2>/dev/null ||
    cp "$dir/build/sqlite3.h" "$SD_WEB_PREFIX/include/"
  touch "$dir/installed"
  echo "deps: sqlite3 built in $((SECONDS - t0)) s"
}
build_ffmpeg() {
  # Only what the splash needs: the MP4 demuxer, H.264 and AAC decoders, swscale, swresample.
  local dir; dir=$(fetch ffmpeg) || exit 1
  [ -f "$dir/installed" ] && { echo "deps: ffmpeg cached ($dir)"; return; }
  local t0=$SECONDS
  mkdir -p "$dir/build"
  (cd "$dir/build" && emconfigure "$dir/src/configure" --prefix="$SD_WEB_PREFIX" \
    --cc=emcc --cxx=em++ --ar=emar --ranlib=emranlib --nm="llvm-nm-14" \
    --enable-cross-compile --target-os=none --arch=x86_32 --cpu=generic \
    --disable-asm --disable-inline-asm --disable-x86asm --disable-stripping --disable-runtime-cpudetect \
    --disable-programs --disable-doc --disable-debug --disable-network --disable-pthreads --disable-w32threads \
    --disable-os2threads --disable-autodetect --disable-everything \
    --enable-avcodec --enable-avformat --enable-avutil --enable-swscale --enable-swresample \
    --disable-avdevice --disable-avfilter --disable-postproc \
    --enable-decoder=h264,aac --enable-demuxer=mov --enable-parser=h264,aac --enable-protocol=file \
    --enable-static --disable-shared >"$dir/configure.log" 2>&1) || { tail -30 "$dir/configure.log"; exit 1; }
  (cd "$dir/build" && emmake make -j "$jobs" install >"$dir/build.log" 2>&1) || { tail -30 "$dir/build.log"; exit 1; }
  touch "$dir/installed"
  echo "deps: ffmpeg built in $((SECONDS - t0)) s"
}
build_imgui() {
  # Dear ImGui as Debian ships it: the library, and the sources of the two backends the renderer
  # compiles in itself.
  local dir; dir=$(fetch imgui) || exit 1
  [ -f "$dir/installed" ] && { echo "deps: imgui cached ($dir)"; return; }
  local src="$dir/src" out="$dir/build"
  mkdir -p "$out" "$SD_WEB_PREFIX/include/imgui" "$SD_WEB_PREFIX/lib/pkgconfig" "$SD_WEB_PREFIX/share/imgui"
  local objs=()
  for f in imgui imgui_draw imgui_tables imgui_widgets imgui_demo misc/cpp/imgui_stdlib; do
    em++ -O2 -std=c++17 -I"$src" -c "$src/$f.cpp" -o "$out/$(basename "$f").o" & objs+=("$out/$(basename "$f").o")
  done
  wait
  emar rcs "$SD_WEB_PREFIX/lib/libimgui.a" "${objs[@]}"
  cp "$src"/imgui.h "$src"/imconfig.h "$src"/imgui_internal.h "$src"/imstb_*.h "$src/misc/cpp/imgui_stdlib.h" "$SD_WEB_PREFIX/include/imgui/"
  rm -rf "$SD_WEB_PREFIX/share/imgui/backends"
  cp -a "$src/backends" "$SD_WEB_PREFIX/share/imgui/backends"
  cat > "$SD_WEB_PREFIX/lib/pkgconfig/imgui.pc" <<PC
prefix=$SD_WEB_PREFIX
Name: imgui
Description: Dear ImGui built for the web
Version: 1.86
Libs: -L\${prefix}/lib -limgui
Cflags: -I\${prefix}/include/imgui
PC
  touch "$dir/installed"
  echo "deps: imgui built"
}

build_headers() {
  # Header-only libraries are the same on every target: Debian's installed headers (nlohmann-json3-dev,
  # libglm-dev, libstb-dev) are copied, and stb's writer gets its one implementation file.
  local inc="$SD_WEB_PREFIX/include"
  mkdir -p "$inc" "$SD_WEB_PREFIX/lib/pkgconfig"
  rm -rf "$inc/nlohmann" "$inc/glm" "$inc/stb"
  cp -a /usr/include/nlohmann /usr/include/glm /usr/include/stb "$inc/"
  printf '#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' > "$SD_WEB_PREFIX/lib/stb_write.c"
  emcc -O2 -I"$inc/stb" -c "$SD_WEB_PREFIX/lib/stb_write.c" -o "$SD_WEB_PREFIX/lib/stb_write.o"
  emar rcs "$SD_WEB_PREFIX/lib/libstb.a" "$SD_WEB_PREFIX/lib/stb_write.o"
  printf 'prefix=%s\nName: stb\nDescription: stb\nVersion: 0.0\nLibs: -L${prefix}/lib -lstb\nCflags: -I${prefix}/include/stb\n' \
    "$SD_WEB_PREFIX" > "$SD_WEB_PREFIX/lib/pkgconfig/stb.pc"
  # WebGL 2 comes with the link options; the renderer's pkg-config lookup finds nothing to add.
  printf 'Name: glesv2\nDescription: WebGL 2 through emscripten\nVersion: 3.0\nLibs:\nCflags:\n' \
    > "$SD_WEB_PREFIX/lib/pkgconfig/glesv2.pc"
  echo "deps: headers copied"
}

t0=$SECONDS
pids=()
for step in build_sdl build_bullet build_recast build_png_freetype build_sqlite build_ffmpeg build_imgui build_headers; do
  "$step" & pids+=($!)
done
fail=0
for p in "${pids[@]}"; do wait "$p" || fail=1; done
[ $fail -eq 0 ] || { echo "deps: FAILED"; exit 1; }
echo "deps: all in $SD_WEB_PREFIX after $((SECONDS - t0)) s"
