#!/usr/bin/env bash
# Fuzzes what the game reads from files (scenes, prefabs, animation controllers, the settings file,
# the saved settings database) with libFuzzer, ASan and UBSan.
#   tools/fuzz.sh [seconds per target, default 600] [target...]
# Targets: scene prefab animator settings catalogue prefs_open (default: all), run in parallel. Each works on
# a corpus under build-fuzz/fuzz-work/<target>/corpus that starts as a copy of fuzz/corpus/<target>
# and keeps what earlier runs added (SD_FUZZ_FRESH=1 starts again from the seeds). Prints per target
# the executions, exec/s, corpus size before and after, the time, and whether anything was found
# (crash-*, timeout-*, leak-*, oom-* files in its artifacts folder); exits non-zero if anything was.
# Reproduce a finding with: build-fuzz/fuzz/fuzz_<target> FILE  (SD_FUZZ_LOG=1 shows the game's log).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
secs="${1:-600}"
[[ $# -gt 0 ]] && shift
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=(scene prefab animator settings catalogue prefs_open)
for i in "${!targets[@]}"; do targets[$i]="${targets[$i]#fuzz_}"; done

# clang 14 cannot assemble coroutines with the function check next to the coverage counters
# ("Cannot represent a difference across sections"), so that one check is left out. Assertions
# stay on (no NDEBUG), and the standard library checks its own indices.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=all"
flags+=" -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSCHOOLDAY_FUZZ=ON -DSCHOOLDAY_BENCH=OFF \
  -DSD_ONLY_DIRS="game;app;fuzz" "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g" >/dev/null
cmake --build "$build" -j "${SD_FUZZ_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
count() { find "$1" -maxdepth 1 -type f | wc -l; }

declare -A before pids
start=$(date +%s)
for t in "${targets[@]}"; do
  work="$build/fuzz-work/$t"
  [[ "${SD_FUZZ_FRESH:-0}" == 1 ]] && rm -rf "$work"
  mkdir -p "$work/corpus"
  rm -rf "$work/artifacts" && mkdir -p "$work/artifacts"
  [[ $(count "$work/corpus") -eq 0 ]] && cp "$root/fuzz/corpus/$t/"* "$work/corpus/"
  before[$t]=$(count "$work/corpus")
  dict=()
  [[ -f "$root/fuzz/dict/$t.dict" ]] && dict=(-dict="$root/fuzz/dict/$t.dict")
  rm -f "$work/ended"
  (
    cd "$work"
    rc=0
    # -max_len: libFuzzer would stay near the largest seed (27 KB); 256 KB reaches files nested
    # 100,000 deep and scenes of many objects.
    "$build/fuzz/fuzz_$t" -max_total_time="$secs" -max_len=262144 -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
      "${dict[@]}" -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log.txt" 2>&1 || rc=$?
    date +%s >"$work/ended"
    exit $rc
  ) &
  pids[$t]=$!
done

found=0
printf '%-11s %12s %8s %15s %7s  %s\n' target executions exec/s corpus time found
for t in "${targets[@]}"; do
  rc=0
  wait "${pids[$t]}" || rc=$?
  work="$build/fuzz-work/$t"
  log="$work/log.txt"
  runs=$(awk '/stat::number_of_executed_units:/ {n = $2} END {print n}' "$log")
  rate=$(awk '/stat::average_exec_per_sec:/ {n = $2} END {print n}' "$log")
  # A run that stopped on a finding prints no final stats: take its last status line.
  [[ -z "$runs" ]] && runs=$(awk '/^#[0-9]+/ {n = substr($1, 2)} END {print n}' "$log")
  [[ -z "$rate" ]] && rate=$(awk '/exec\/s: / {for (i = 1; i < NF; i++) if ($i == "exec/s:") n = $(i + 1)} END {print n}' "$log")
  took=$(( $(cat "$work/ended" 2>/dev/null || date +%s) - start ))
  hits=$(find "$work/artifacts" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'leak-*' -o -name 'oom-*' \) | sort)
  verdict="nothing"
  if [[ -n "$hits" || $rc -ne 0 ]]; then
    found=1
    verdict="FOUND (exit $rc): ${hits:-see $log}"
  fi
  printf '%-11s %12s %8s %6s -> %-6s %6ss  %s\n' "$t" "${runs:-?}" "${rate:-?}" "${before[$t]}" \
    "$(count "$work/corpus")" "$took" "$verdict"
done
exit $found
