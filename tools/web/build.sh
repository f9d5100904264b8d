#!/usr/bin/env bash
# Builds the game as a web page into build-web/site: the libraries first (tools/web/deps.sh,
# cached outside the checkout), then the game with emscripten, then the page, its manifest and
# its service worker around it.
#   tools/web/build.sh [-j N]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
here="$root/tools/web"
jobs=$(nproc)
[ "${1:-}" = "-j" ] && jobs="$2"
. "$here/env.sh"
t0=$SECONDS
"$here/deps.sh" -j "$jobs"
tdeps=$((SECONDS - t0))

out="$root/build-web"
mkdir -p "$out"

# The emoji font is 10 MB; the page ships only the pictures the game's own files name.
emoji=/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf
/usr/bin/python3 - "$root" "$out/emoji-codepoints.txt" <<'EOF'
import os, re, sys
root, dest = sys.argv[1], sys.argv[2]
cps = {0x1F600, 0xFE0F, 0x200D}
for top in ("assets", "game", "engine", "app"):
    for folder, _, files in os.walk(os.path.join(root, top)):
        for f in files:
            if not f.endswith((".json", ".cpp", ".h", ".txt")):
                continue
            try:
                text = open(os.path.join(folder, f), encoding="utf-8").read()
            except (UnicodeDecodeError, OSError):
                continue
            cps.update(ord(c) for c in text if ord(c) >= 0x2000)
            for m in re.finditer(r"\\[uU]([0-9a-fA-F]{4,8})|0x(1F[0-9A-Fa-f]{3})\b", text):
                cps.add(int(m.group(1) or m.group(2), 16))
open(dest, "w").write(",".join("U+%X" % c for c in sorted(cps)) + "\n")
EOF
if [ ! -f "$out/NotoColorEmoji.ttf" ] || ! cmp -s "$out/emoji-codepoints.txt" "$out/emoji-codepoints.used"; then
  /usr/bin/python3 -m fontTools.subset "$emoji" --unicodes-file=<(tr ',' '\n' < "$out/emoji-codepoints.txt") --layout-features='*' \
    --output-file="$out/NotoColorEmoji.ttf"
  cp "$out/emoji-codepoints.txt" "$out/emoji-codepoints.used"
fi

# The kids edition is the page's default (no ads stand-ins); the option comes with its own change.
emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSD_WEB_PREFIX="$SD_WEB_PREFIX" -DSD_ONLY_DIRS="game;app" -DSCHOOLDAY_BENCH=OFF \
  -DSCHOOLDAY_KIDS_EDITION=ON -DSD_WEB_EMOJI="$out/NotoColorEmoji.ttf" \
  ${CCACHE_DIR:+-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache} >"$out/configure.log" 2>&1 ||
  { tail -30 "$out/configure.log"; exit 1; }
ninja -C "$out" -j "$jobs" schoolday-web
tgame=$((SECONDS - t0 - tdeps))

# The site: the page, the program, its data, the manifest, the icons and the service worker.
site="$out/site"
rm -rf "$site"
mkdir -p "$site"
cp "$out/app/web/schoolday.js" "$out/app/web/schoolday.wasm" "$out/app/web/schoolday.data" "$site/"
cp "$here/page/index.html" "$here/page/page.js" "$here/page/manifest.webmanifest" "$site/"
cp "$root/assets/pictures/pics/bus.png" "$site/icon.png"
/usr/bin/python3 "$here/page/make_icons.py" "$root/assets/pictures/pics/bus.png" "$site"
(cd "$site" && printf '{"schoolday.wasm": %d, "schoolday.data": %d}\n' "$(stat -c %s schoolday.wasm)" "$(stat -c %s schoolday.data)" > files.json)
# The service worker keeps every file of the site; its name changes with their content, so a
# new build replaces the old copy on the next visit.
files=$(cd "$site" && ls | sort)
version=$(cd "$site" && cat $files | sha256sum | cut -c1-16)
{ echo "const SD_CACHE = 'schoolday-$version';"
  echo "const SD_FILES = ['./', $(for f in $files; do printf "'./%s', " "$f"; done)];"
  cat "$here/page/sw.js"; } > "$site/sw.js"
echo "web: built $site (libraries $tdeps s, game $tgame s)"
