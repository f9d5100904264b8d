#!/usr/bin/env bash
# Runs every benchmark once and prints one table: benchmark, time per iteration, counters.
# Usage: bench/table.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
export SD_ASSETS_DIR="$PWD/assets"
printf '%-58s %14s  %s\n' "benchmark" "time" "counters"
for b in "$BUILD"/bench/*/bench_*; do
  [ -x "$b" ] || continue
  "$b" --benchmark_format=json --benchmark_min_time=0.2 2>/dev/null | python3 -c '
import json, sys
text = sys.stdin.read()
# Some benchmarks log before their report: the report starts at its first brace.
d = json.loads(text[text.index("{"):]) if "{" in text else {}
skip = {"name","run_name","run_type","repetitions","repetition_index","threads","iterations","real_time","cpu_time","time_unit","family_index","per_family_instance_index","aggregate_name","aggregate_unit","label","error_occurred","error_message"}
for r in d.get("benchmarks", []):
    counters = ", ".join(f"{k}={v:.4g}" if isinstance(v, float) else f"{k}={v}" for k, v in r.items() if k not in skip)
    name, t, unit = r["name"][:58], r["real_time"], r["time_unit"]
    print(f"{name:<58} {t:>10.3f} {unit:<3}  {counters}")
' || echo "$(basename "$b"): no report"
done
