#!/usr/bin/env bash
# Counts the instructions (Ir) of a fixed headless run of the level scene under callgrind:
#   schoolday --headless --scene SchoolSceneDay --frames 600 --data-dir <fresh folder>
# Two figures: the frames, counted only inside the frame function (callgrind's collection
# toggled on engine::World::Frame(double)), and the start: the same command with --frames 1,
# counted whole (process start, the scene's load, its first frame, which loads the narration
# and the first sounds, and the exit).
# A fresh data folder has no saved progress, so the scene plays day 1 every time; headless frames
# are a fixed 1/60 s; the XDG folders point into the fresh folder too.
#
# The navigation mesh comes from its cache, as on every start but the first: a short run outside
# valgrind bakes it, and each counted run gets a copy of that folder's navmesh/ and nothing else.
# The bake itself runs on worker threads, and the order in which they take tiles changes the
# heap's state, so a baked start varies by some 10^4 Ir between runs (--cold counts it anyway).
# A start's figure is its total less libhwy's timer calibration, should a build still load that
# library (through FFmpeg's JPEG XL codec): it measures the clock in its initialiser, and its
# loop count follows the clock. What remains varies by a few dozen Ir, from the asset loader's
# worker thread.
#
# Usage: tools/perf/callgrind.sh [--build DIR] [--frames N] [--runs N] [--cold]
#   (defaults: build, 600 frames, 2 runs of each, whose figures are all printed).
# Writes DIR/perf/callgrind.txt, which bench/table.sh shows, and keeps the last frames run's
# profile as DIR/perf/callgrind.out and the last start's as DIR/perf/callgrind-start.out (open
# them with callgrind_annotate or kcachegrind; tools/perf/split.py splits them per library).
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=build
FRAMES=600
RUNS=2
COLD=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD="$2"; shift 2 ;;
    --frames) FRAMES="$2"; shift 2 ;;
    --runs) RUNS="$2"; shift 2 ;;
    --cold) COLD=1; shift ;;
    -h|--help) sed -n '2,24p' "$0"; exit 0 ;;
    *) echo "callgrind.sh: unknown option $1 (try --help)" >&2; exit 64 ;;
  esac
done
GAME="$BUILD/app/schoolday"
if [ ! -x "$GAME" ]; then
  echo "callgrind.sh: $GAME is not built (run ./setup.sh, or pass --build with your build folder)" >&2
  exit 2
fi
if ! command -v valgrind > /dev/null || ! command -v callgrind_annotate > /dev/null; then
  echo "callgrind.sh: valgrind is not installed (Debian package valgrind)" >&2
  exit 2
fi
export SD_ASSETS_DIR="$PWD/assets"
mkdir -p "$BUILD/perf"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

mesh="baked at start"
if [ "$COLD" = 0 ]; then
  XDG_DATA_HOME="$WORK/warm" XDG_CACHE_HOME="$WORK/warm" XDG_CONFIG_HOME="$WORK/warm" \
    "$GAME" --headless --scene SchoolSceneDay --frames 2 --data-dir "$WORK/warm" > /dev/null 2>&1 || true
  if [ -d "$WORK/warm/navmesh" ]; then
    mesh="from its cache"
  else
    echo "callgrind.sh: this build keeps no navigation mesh cache; counting with the bake" >&2
  fi
fi

FRAME_FN='engine::World::Frame(double)'
# count <run> <what> <frames> <valgrind options...>: one run, its figure printed and kept.
count() {
  local run="$1" what="$2" frames="$3"
  shift 3
  local dir="$WORK/$what$run"
  mkdir -p "$dir/data" "$dir/xdg/data" "$dir/xdg/cache" "$dir/xdg/config"
  if [ "$mesh" = "from its cache" ]; then cp -r "$WORK/warm/navmesh" "$dir/data/"; fi
  local out="$dir/callgrind.out"
  XDG_DATA_HOME="$dir/xdg/data" XDG_CACHE_HOME="$dir/xdg/cache" XDG_CONFIG_HOME="$dir/xdg/config" \
    valgrind --tool=callgrind --callgrind-out-file="$out" "$@" \
    "$GAME" --headless --scene SchoolSceneDay --frames "$frames" --data-dir "$dir/data" \
    > "$dir/game.txt" 2> "$dir/valgrind.txt" || {
      echo "callgrind.sh: $what run $run failed; the last lines:" >&2
      tail -5 "$dir/game.txt" "$dir/valgrind.txt" >&2
      exit 1
    }
  local total calib
  total=$(sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' "$dir/valgrind.txt")
  [ -n "$total" ] || { echo "callgrind.sh: no instruction count in valgrind's output" >&2; exit 1; }
  calib=$(callgrind_annotate --inclusive=yes --threshold=100 "$out" 2>/dev/null |
          awk '/hwy::platform::TimerResolution\(\)/ && !n { gsub(",", "", $1); print $1; n = 1 }')
  calib=${calib:-0}
  figure=$((total - calib))
  printf 'callgrind: %s run %d: %d Ir (collected %d less %d of timer calibration)\n' "$what" "$run" "$figure" "$total" "$calib"
  if [ "$what" = frames ]; then cp "$out" "$BUILD/perf/callgrind.out"; else cp "$out" "$BUILD/perf/callgrind-start.out"; fi
}

frames=() starts=()
for run in $(seq 1 "$RUNS"); do
  count "$run" frames "$FRAMES" --toggle-collect="$FRAME_FN"
  frames+=("$figure")
  count "$run" start 1
  starts+=("$figure")
done

spread() {
  local min=$1 max=$1 f
  for f in "$@"; do
    if [ "$f" -lt "$min" ]; then min=$f; fi
    if [ "$f" -gt "$max" ]; then max=$f; fi
  done
  echo $((max - min))
}
{
  echo "date $(date -u +%Y-%m-%d)"
  echo "commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown)"
  echo "command $GAME --headless --scene SchoolSceneDay --frames $FRAMES --data-dir <fresh>, counted in $FRAME_FN only"
  echo "navmesh $mesh"
  for i in "${!frames[@]}"; do echo "run$((i + 1)) ${frames[$i]}"; done
  echo "spread $(spread "${frames[@]}")"
  echo "ir ${frames[0]}"
  for i in "${!starts[@]}"; do echo "start_run$((i + 1)) ${starts[$i]}"; done
  echo "start_spread $(spread "${starts[@]}")"
  echo "start_ir ${starts[0]}"
} > "$BUILD/perf/callgrind.txt"
printf 'callgrind: %d frames of SchoolSceneDay, navigation mesh %s: %d Ir in the frames (spread over %d runs: %d)\n' \
  "$FRAMES" "$mesh" "${frames[0]}" "$RUNS" "$(spread "${frames[@]}")"
printf 'callgrind: the start (the whole of --frames 1): %d Ir (spread %d)\n' "${starts[0]}" "$(spread "${starts[@]}")"
